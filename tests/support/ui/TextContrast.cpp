#include "support/ui/TextContrast.h"

#include "support/ui/Contrast.h"
#include "support/ui/LayoutCheck.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QScrollArea>

namespace velmorant::test {

namespace {

// The colour most of the rectangle's pixels have: what a text there is read against.
QColor commonColour(const QImage &picture, const QRect &rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[picture.pixel(x, y)];
    }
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

double RootPicture::contrastBehind(const QWidget &element, const QColor &ink)
{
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
    const QRect shown = QRect(element.mapTo(&m_root, QPoint(0, 0)), element.size()) & m_picture.rect();
    if (shown.isEmpty())
        return 0;
    const QColor behind = commonColour(m_picture, shown);
    return contrastRatio(over(ink, behind), behind);
}

double contrastBehind(QWidget &root, const QWidget &element, const QColor &ink)
{
    return RootPicture(root).contrastBehind(element, ink);
}

QColor textInk(const QWidget &text)
{
    return text.palette().color(text.foregroundRole());
}

QStringList faintTexts(QWidget &root, const QString &scene)
{
    QStringList faint;
    RootPicture picture(root);
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&root) || label->text().isEmpty() || !label->isEnabled())
            continue;
        const QFont font = label->font();
        const bool large = font.pointSizeF() >= 18 || (font.pointSizeF() >= 14 && font.bold());
        const double ratio = picture.contrastBehind(*label, textInk(*label));
        if (ratio < (large ? 3.0 : 4.5)) {
            faint << QStringLiteral("[%1] %2: %3 \"%4\"")
                         .arg(scene, widgetPath(*label, root))
                         .arg(ratio, 0, 'f', 2)
                         .arg(label->text().left(60));
        }
    }
    return faint;
}

} // namespace velmorant::test
