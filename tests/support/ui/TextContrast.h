#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;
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
    // The least contrast of `ink` against the face of `button` behind its title, as `root` shows
    // it: each row of the title's band against the colour most of that row's pixels have (a face
    // may be a gradient); 0 when none of it can be shown.
    double contrastOnFace(const QAbstractButton &button, const QColor &ink);

private:
    // The part of the picture `element` covers, scrolled into view first when it has to be.
    QRect shown(const QWidget &element);

    QWidget &m_root;
    QImage m_picture;
};

double contrastBehind(QWidget &root, const QWidget &element, const QColor &ink);

// The colour a widget draws its text in now.
QColor textInk(const QWidget &text);

// The colours a rich-text label draws its links in, as its text document has them (the
// application's link colour when the text was set, unless the text gives one).
QList<QColor> linkInks(const QLabel &label);

// The shown, enabled texts under `root` that do not stand out from what is behind them: 4.5:1, or
// 3:1 for large text (18 points, or 14 bold); a line each, led by `scene`. Labels' texts and the
// links in them against what is behind the label; push buttons' titles against their face.
QStringList faintTexts(QWidget &root, const QString &scene);

} // namespace velmorant::test
