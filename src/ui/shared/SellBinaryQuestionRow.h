#pragma once

#include "ui/shared/SellChoicePresentation.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;

#include <optional>

namespace velmorant::ui {

// "Yes" or "No" of a question: a click only asks (clicked()); selection, opacity and whether it can
// be pressed come from its look, never from the disabled palette.
class SellChoiceButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int minimumButtonHeight = 48;
    static constexpr int maximumButtonWidth = 180;

    SellChoiceButton(const QString &text, bool value, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    void setLook(const SellChoiceLook &look);
    const SellChoiceLook &look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_value;
    SellChoiceLook m_look;
};

// One yes/no question: its title and symbol, an optional locked badge ("Detected"), then "Yes" and
// "No"; a divider 18 below the choices.
class SellBinaryQuestionRow : public QWidget
{
    Q_OBJECT
public:
    SellBinaryQuestionRow(const QString &title, const QString &systemImage, QWidget *parent = nullptr);

    void setTitle(const QString &title, const QString &systemImage);
    QString title() const;
    void setState(std::optional<bool> selection, const std::optional<QString> &badge, bool isLocked);

    SellChoiceButton *yesButton() const { return m_yes; }
    SellChoiceButton *noButton() const { return m_no; }
    // Shown only with a badge.
    QWidget *badge() const { return m_badge; }
    QString badgeText() const;

signals:
    // The owner picked a choice; the answer shows once the caller sets it.
    void selected(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QString m_symbol;
    QLabel *m_titleIcon;
    QLabel *m_title;
    QWidget *m_badge;
    QLabel *m_badgeIcon;
    QLabel *m_badgeText;
    SellChoiceButton *m_yes;
    SellChoiceButton *m_no;
};

} // namespace velmorant::ui
