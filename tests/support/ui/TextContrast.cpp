/*
 * Measures how text stands out against a grab of the root widget. RootPicture grabs root once and
 * reuses the picture; shown drops it and grabs again only after scrolling an element that was
 * partly hidden into view. The colour behind a text is the commonest pixel colour of its area, and
 * the ink is blended over it before contrastRatio compares the two. faintTexts walks the shown,
 * enabled labels, with their link colours, and push buttons, and reports each text below its
 * threshold.
 */
#include "support/ui/TextContrast.h"

#include "support/ui/Contrast.h"
#include "support/ui/LayoutCheck.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace velmorant::test {

namespace {

// The colour most of the rectangle's pixels have: what a text there is read against.
QColor commonColour(const QImage &picture, const QRect &rect)
{
    // Counts each exact RGB value; on a tie the first value met in the hash's unspecified order
    // wins, since only a strictly larger count replaces it.
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    // An empty rectangle would leave 0 here and give black, but both callers pass non-empty
    // rectangles only.
    QRgb common = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    return QColor::fromRgb(common);
}

} // namespace

QRect RootPicture::shown(const QWidget &element)
{
    // A visible region smaller than the widget's rect means something cuts it; every enclosing
    // scroll area, from the nearest outward, scrolls it in, events run to repaint, and the old
    // picture is dropped.
    if (element.visibleRegion().boundingRect() != element.rect()) {
        for (QWidget *ancestor = element.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(ancestor))
                scroll->ensureWidgetVisible(const_cast<QWidget *>(&element));
        }
        QCoreApplication::processEvents();
        m_picture = QImage();
    }
    if (m_picture.isNull())
        m_picture = m_root.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The element's rectangle in root coordinates, clipped to the picture: a 100x20 label at (10,
    // 590) in a 600-high picture gives 100x10.
    return QRect(element.mapTo(&m_root, QPoint(0, 0)), element.size()) & m_picture.rect();
}

double RootPicture::contrastBehind(const QWidget &element, const QColor &ink)
{
    const QRect area = shown(element);
    // 0 lies below both thresholds, so faintTexts reports a text that cannot be shown at all.
    if (area.isEmpty())
        return 0;
    const QColor behind = commonColour(m_picture, area);
    return contrastRatio(over(ink, behind), behind);
}

double RootPicture::contrastOnFace(const QAbstractButton &button, const QColor &ink)
{
    const QRect area = shown(button);
    const int lineHeight = button.fontMetrics().height();
    // The band is one line high and centred: a 30-pixel face with 16-pixel lines starts 7 pixels
    // below the top.
    const int top = area.top() + (area.height() - lineHeight) / 2;
    const QRect band = QRect(area.left(), top, area.width(), lineHeight) & area;
    if (band.isEmpty())
        return 0;
    double least = 21;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        const QColor face = commonColour(m_picture, QRect(band.left(), y, band.width(), 1));
        least = std::min(least, contrastRatio(over(ink, face), face));
    }
    return least;
}

double contrastBehind(QWidget &root, const QWidget &element, const QColor &ink)
{
    // Grabs root afresh on every call; a RootPicture kept across many elements grabs only once.
    return RootPicture(root).contrastBehind(element, ink);
}

QColor textInk(const QWidget &text)
{
    return text.palette().color(text.foregroundRole());
}

QList<QColor> linkInks(const QLabel &label)
{
    QList<const QTextDocument *> documents;
    // A label's own text documents, when it has made them, are found among its children.
    for (const QTextDocument *document : label.findChildren<QTextDocument *>())
        documents << document;
    // A label not yet drawn may have no document: its text parsed as the label parses it.
    QTextDocument parsed;
    // Parses the text only when no document was found, the text looks like rich text and the label
    // is not forced to plain text; otherwise the label yields no link colours.
    if (documents.isEmpty() && Qt::mightBeRichText(label.text()) && label.textFormat() != Qt::PlainText) {
        parsed.setHtml(label.text());
        documents << &parsed;
    }
    QList<QColor> inks;
    for (const QTextDocument *document : documents) {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                // Only anchors with an address count as links; an anchor with no href is skipped.
                if (!format.isAnchor() || format.anchorHref().isEmpty())
                    continue;
                // Without a colour of its own a link takes the label's link colour.
                const QBrush brush = format.foreground();
                // One entry per fragment, so a link split over several formats gives several inks,
                // each checked.
                inks << (brush.style() == Qt::NoBrush ? label.palette().color(QPalette::Link) : brush.color());
            }
        }
    }
    return inks;
}

QStringList faintTexts(QWidget &root, const QString &scene)
{
    QStringList faint;
    RootPicture picture(root);
    const auto check = [&](const QWidget &text, const QString &shown, double ratio, const QString &what) {
        const QFont font = text.font();
        // pointSizeF is -1 for a font sized in pixels, so such text is always held to 4.5.
        const bool large = font.pointSizeF() >= 18 || (font.pointSizeF() >= 14 && font.bold());
        if (ratio < (large ? 3.0 : 4.5)) {
            // A line reads as "[scene] path (link): 3.20 \"text\"", with the ratio to two places
            // and the text cut to 60 characters.
            faint << QStringLiteral("[%1] %2%3: %4 \"%5\"")
                         .arg(scene, widgetPath(text, root), what)
                         .arg(ratio, 0, 'f', 2)
                         .arg(shown.left(60));
        }
    };
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        // Hidden, empty or disabled labels are not measured.
        if (!label->isVisibleTo(&root) || label->text().isEmpty() || !label->isEnabled())
            continue;
        check(*label, label->text(), picture.contrastBehind(*label, textInk(*label)), QString());
        for (const QColor &link : linkInks(*label))
            check(*label, label->text(), picture.contrastBehind(*label, link), QStringLiteral(" (link)"));
    }
    for (const QPushButton *button : root.findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(&root) || button->text().isEmpty() || !button->isEnabled())
            continue;
        // Button titles are measured row by row over their face band, not against the button's
        // commonest colour.
        check(*button, button->text(), picture.contrastOnFace(*button, textInk(*button)), QStringLiteral(" (face)"));
    }
    return faint;
}

} // namespace velmorant::test
