// The interface's text styles, symbols, and the colours of buttons' titles and links.
#include "support/ui/BodyFont.h"
#include "support/ui/Contrast.h"
#include "support/ui/Palettes.h"
#include "support/ui/Screenshot.h"
#include "support/ui/TextContrast.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/LinkButton.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shared_style_test {
namespace {

TEST(TypographyTest, StylesScaleFromTheBodyFontAndNeverGoBelowEightPoints)
{
    struct Case
    {
        TextStyle style;
        qreal bodyPoints;
        qreal points;
        QFont::Weight weight;
    };
    const Case cases[] = {
        { TextStyle::largeTitle, 13, 26, QFont::Normal },
        { TextStyle::title2, 13, 17, QFont::Normal },
        { TextStyle::title3, 13, 15, QFont::Normal },
        { TextStyle::headline, 13, 13, QFont::Bold },
        { TextStyle::body, 10, 10, QFont::Normal },
        { TextStyle::callout, 13, 12, QFont::Normal },
        { TextStyle::subheadline, 13, 11, QFont::Normal },
        { TextStyle::caption, 13, 10, QFont::Normal },
        { TextStyle::caption2, 13, 10, QFont::Medium },
        { TextStyle::caption, 10, 8, QFont::Normal }, // 7.7 points would be unreadable
        { TextStyle::largeTitle, 10, 20, QFont::Normal },
    };
    for (const Case &c : cases) {
        QFont body(QStringLiteral("DejaVu Sans"));
        body.setPointSizeF(c.bodyPoints);
        const QFont font = Typography::font(c.style, body);
        EXPECT_NEAR(font.pointSizeF(), c.points, 0.01) << int(c.style) << " on " << c.bodyPoints;
        EXPECT_EQ(font.weight(), c.weight) << int(c.style);
        EXPECT_EQ(font.family(), body.family());
    }
}

// A styled label keeps its style over the desktop's new font, and sizes drawn for the 9-point
// reference grow with the body font's line height, never shrinking below the reference.
TEST(TypographyTest, StyledTextsAndSizesFollowTheDesktopsFont)
{
    test::BodyFontScope reference(9);
    QLabel title;
    Typography::setFont(&title, { TextStyle::title2, QFont::DemiBold });
    QLabel caption;
    Typography::setFont(&caption, TextStyle::caption);
    EXPECT_NEAR(title.font().pointSizeF(), 9 * 17 / 13.0, 0.01);
    EXPECT_EQ(Typography::scale(), 1);
    EXPECT_EQ(Typography::scaled(QSize(340, 20)), QSize(340, 20));

    {
        test::BodyFontScope large(14);
        EXPECT_NEAR(title.font().pointSizeF(), 14 * 17 / 13.0, 0.01);
        EXPECT_EQ(title.font().weight(), QFont::DemiBold);
        EXPECT_NEAR(caption.font().pointSizeF(), 14 * 10 / 13.0, 0.01);
        const qreal expected = QFontMetricsF(test::bodyFont(14)).height() / QFontMetricsF(test::bodyFont(9)).height();
        EXPECT_NEAR(Typography::scale(), expected, 0.001);
        EXPECT_GT(Typography::scale(), 1.3);
        EXPECT_EQ(Typography::scaled(340), qRound(340 * expected));
    }
    // Back at the reference: the caption's floor again.
    EXPECT_NEAR(caption.font().pointSizeF(), 8, 0.01);
    EXPECT_EQ(Typography::scaled(340), 340);

    // Smaller than the reference: sizes stay.
    test::BodyFontScope small(8);
    EXPECT_EQ(Typography::scale(), 1);
}

TEST(SymbolCatalogTest, EverySymbolResolvesInTheInstalledThemeOrIsDrawn)
{
    SymbolCatalog::setUpIconTheme();
    ASSERT_FALSE(SymbolCatalog::symbols().isEmpty());
    for (const QString &symbol : SymbolCatalog::symbols()) {
        const QString themeName = SymbolCatalog::themeName(symbol);
        if (themeName.isEmpty()) {
            EXPECT_FALSE(SymbolCatalog::drawnGlyph(symbol).isEmpty()) << qPrintable(symbol);
        } else {
            EXPECT_TRUE(QIcon::hasThemeIcon(themeName)) << qPrintable(symbol) << " → " << qPrintable(themeName);
        }
        const QImage image = SymbolCatalog::icon(symbol).pixmap(16, 16).toImage();
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y) {
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        }
        EXPECT_TRUE(painted) << qPrintable(symbol) << " draws nothing";
    }
}

TEST(SymbolCatalogTest, IconsTakeThePaletteColourAndButtonsCarryTheSymbolName)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::WindowText, QColor(200, 10, 10));
    QApplication::setPalette(palette);
    const QImage image = SymbolCatalog::icon(QStringLiteral("arrow.clockwise")).pixmap(32, 32).toImage();
    QApplication::setPalette(QPalette());
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() == 255) {
                EXPECT_EQ(colour.rgb(), QColor(200, 10, 10).rgb());
                ++tinted;
            }
        }
    }
    EXPECT_GT(tinted, 0);

    QPushButton button;
    SymbolCatalog::apply(&button, QStringLiteral("gearshape"));
    EXPECT_EQ(button.property("symbolName").toString(), QStringLiteral("gearshape"));
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_TRUE(SymbolCatalog::icon(QStringLiteral("no.such.symbol")).isNull());
    test::saveScreenshot(button, QStringLiteral("symbol-button"), QSize(120, 40));
}

// A question mark is "?" in a circle (white on a disc when filled), never the theme's diamond,
// which reads as the replacement character at 16 px.
TEST(SymbolCatalogTest, QuestionMarksAreDrawnRound)
{
    const QColor ink(200, 10, 10);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::WindowText, ink);
    QApplication::setPalette(palette);
    struct Case
    {
        const char *symbol;
        bool filled;
    };
    for (const Case c : { Case { "questionmark.circle", false }, Case { "questionmark.app", false },
             Case { "questionmark.circle.fill", true } }) {
        const QString symbol = QLatin1String(c.symbol);
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(SymbolCatalog::themeName(symbol), QString());
        EXPECT_EQ(SymbolCatalog::drawnGlyph(symbol), QStringLiteral("?"));
        const QImage image = SymbolCatalog::icon(symbol).pixmap(32, 32).toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        // The most opaque pixel next to the point at this radius and angle from the middle.
        const auto at = [&](qreal radius, qreal degrees) {
            const qreal angle = qDegreesToRadians(degrees);
            const QPoint point(int(16 + radius * std::cos(angle)), int(16 + radius * std::sin(angle)));
            QColor best = Qt::transparent;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const QColor pixel = image.pixelColor(point + QPoint(dx, dy));
                    if (pixel.alpha() > best.alpha())
                        best = pixel;
                }
            }
            return best;
        };
        // Ink all round the ring, diagonals included, where a diamond has none; nothing in the corners.
        for (int degrees = 0; degrees < 360; degrees += 45) {
            const QColor ring = at(c.filled ? 12 : 14, degrees);
            EXPECT_EQ(ring.alpha(), 255) << degrees << " degrees";
            EXPECT_EQ(ring.rgb(), ink.rgb()) << degrees << " degrees";
        }
        for (const QPoint corner : { QPoint(1, 1), QPoint(30, 1), QPoint(1, 30), QPoint(30, 30) })
            EXPECT_EQ(image.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
        // The "?" inside: ink on the clear middle, or white on the disc.
        int glyph = 0;
        for (int y = 10; y < 22; ++y) {
            for (int x = 10; x < 22; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                glyph += c.filled ? pixel.lightness() > 200 : pixel.alpha() > 200;
            }
        }
        EXPECT_GT(glyph, 6);
        test::saveScreenshot(
            test::onBackground(image, Qt::white, 4), QStringLiteral("symbol-") + QString(symbol).replace(u'.', u'-'));
    }
    QApplication::setPalette(QPalette());
}

TEST(SymbolCatalogTest, AFixedColourIgnoresThePaletteAndFadesWhenDisabled)
{
    const QColor green(52, 199, 89);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::WindowText, QColor(200, 10, 10));
    QApplication::setPalette(palette);
    // A theme icon and a drawn glyph alike.
    for (const QString symbol : { QStringLiteral("battery.75percent"), QStringLiteral("thermometer.medium") }) {
        const QIcon icon = SymbolCatalog::icon(symbol, green);
        const QImage normal = icon.pixmap(32, 32).toImage();
        const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
        int opaque = 0;
        int maxDisabledAlpha = 0;
        for (int y = 0; y < normal.height(); ++y) {
            for (int x = 0; x < normal.width(); ++x) {
                const QColor colour = normal.pixelColor(x, y);
                if (colour.alpha() == 255) {
                    EXPECT_EQ(colour.rgb(), green.rgb()) << qPrintable(symbol);
                    ++opaque;
                }
                maxDisabledAlpha = std::max(maxDisabledAlpha, disabled.pixelColor(x, y).alpha());
            }
        }
        EXPECT_GT(opaque, 0) << qPrintable(symbol);
        EXPECT_GT(maxDisabledAlpha, 0) << qPrintable(symbol);
        EXPECT_LE(maxDisabledAlpha, 103) << qPrintable(symbol) << " fades when disabled";
    }
    QApplication::setPalette(QPalette());

    QLabel label;
    SymbolCatalog::apply(&label, QStringLiteral("battery.100percent"), 24, green);
    EXPECT_EQ(label.property("symbolName").toString(), QStringLiteral("battery.100percent"));
    EXPECT_EQ(label.pixmap().size(), QSize(24, 24));
}

// A window with a button of each kind and a text with a link, once on the window and once on a card.
class ButtonsAndLinks
{
public:
    ButtonsAndLinks()
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(row());
        auto *card = new GlassPanel(&window);
        card->setContent(row());
        column->addWidget(card);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget window;
    QList<QPushButton *> prominent;

private:
    QWidget *row()
    {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->addWidget(destructiveButton(
            QStringLiteral("Reset All Local Data"), QStringLiteral("arrow.counterclockwise.circle"), row));
        prominent << prominentButton(QStringLiteral("Open"), QStringLiteral("macwindow"), row);
        layout->addWidget(prominent.last());
        layout->addWidget(borderedButton(QStringLiteral("Email"), QStringLiteral("envelope"), row));
        layout->addWidget(linkButton(QStringLiteral("Open Battery Settings"), row));
        auto *agreement = ViewStyle::label(QString(), TextStyle::callout, row);
        ViewStyle::setLinkedText(
            agreement, QStringLiteral("I agree to the <a href=\"privacy-policy\">Privacy Policy</a>."));
        layout->addWidget(agreement);
        return row;
    }
};

// The fill a prominent button shows, beside its title.
QColor prominentFace(QWidget &window, const QPushButton &button)
{
    const QImage picture = window.grab().toImage();
    return picture.pixelColor(button.mapTo(&window, QPoint(3, button.height() / 2)));
}

// Every button's title reads on its face as painted, and every link on what is behind its text:
// the red of a destructive button, the highlighted text on a prominent one's fill, a link
// button's accent and a text's link, on the window and on a card, in the light palette and both
// dark ones.
TEST(ButtonTextTest, TitlesAndLinksReadInEveryPalette)
{
    for (const auto &[name, palette] : test::testPalettes()) {
        SCOPED_TRACE(name.toStdString());
        QApplication::setPalette(palette);
        ButtonsAndLinks shown;
        const QStringList faint = test::faintTexts(shown.window, name);
        EXPECT_TRUE(faint.isEmpty()) << faint.join(QLatin1Char('\n')).toStdString();
        if (name == QLatin1String("darker"))
            test::saveScreenshot(shown.window, QStringLiteral("buttons-and-links-darker"));
    }
    QApplication::setPalette(QPalette());
}

// Made in the light palette, they still read when the desktop turns dark: each colour follows the
// palette, a prominent button's fill too (its style sheet keeps the palette it was made in).
TEST(ButtonTextTest, TitlesAndLinksFollowThePalette)
{
    QApplication::setPalette(test::lightPalette());
    ButtonsAndLinks shown;
    for (const QPalette &palette : { test::darkPalette(), test::darkerPalette() }) {
        QApplication::setPalette(palette);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        const QStringList faint = test::faintTexts(shown.window, QStringLiteral("after a palette change"));
        EXPECT_TRUE(faint.isEmpty()) << faint.join(QLatin1Char('\n')).toStdString();
        for (const QPushButton *button : shown.prominent)
            EXPECT_EQ(prominentFace(shown.window, *button).name(), accentFillColour(palette).name());
    }
    QApplication::setPalette(QPalette());
}

} // namespace
} // namespace shared_style_test

} // namespace velmorant::ui
