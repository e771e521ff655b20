#pragma once

#include "ui/shared/StateMessage.h"

#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmorant::test {

// A screen's controls found as the tests name them: by objectName, or buttons by accessibleName.

template <typename T = QWidget> T *namedChild(const QWidget &root, const QString &name)
{
    T *found = root.findChild<T *>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
}

// Shown while `root` is: not hidden itself nor under a hidden parent.
inline bool shownIn(const QWidget *widget, const QWidget &root)
{
    return widget && widget->isVisibleTo(&root);
}

// The first shown button under `root` with that accessible name.
inline QPushButton *shownButton(const QWidget &root, const QString &accessibleName)
{
    for (QPushButton *candidate : root.findChildren<QPushButton *>()) {
        if (candidate->accessibleName() == accessibleName && shownIn(candidate, root))
            return candidate;
    }
    ADD_FAILURE() << "no shown button " << accessibleName.toStdString();
    return nullptr;
}

// The titles of the shown message blocks named `identifier`, in order.
inline QStringList shownMessageTitles(const QWidget &root, const QString &identifier)
{
    QStringList titles;
    for (ui::StateMessage *message : root.findChildren<ui::StateMessage *>(identifier)) {
        if (shownIn(message, root))
            titles << message->content().title;
    }
    return titles;
}

} // namespace velmorant::test
