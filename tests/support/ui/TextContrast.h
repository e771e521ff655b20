#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace velmorant::test {

// What `root` shows, to measure texts against: the picture is taken again only when an element to
// measure has to be scrolled into view first.
class RootPicture
{
public:
    explicit RootPicture(QWidget &root)
        : m_root(root)
    {
    }

    // The contrast of `ink`, drawn with its alpha, against the colour most of `element`'s pixels
    // have as `root` shows it (0 when none of it can be shown).
    double contrastBehind(const QWidget &element, const QColor &ink);

private:
    QWidget &m_root;
    QImage m_picture;
};

double contrastBehind(QWidget &root, const QWidget &element, const QColor &ink);

// The colour a widget draws its text in now.
QColor textInk(const QWidget &text);

// The shown, enabled labels under `root` whose text does not stand out from what is behind it:
// 4.5:1, or 3:1 for large text (18 points, or 14 bold); a line each, led by `scene`.
QStringList faintTexts(QWidget &root, const QString &scene);

} // namespace velmorant::test
