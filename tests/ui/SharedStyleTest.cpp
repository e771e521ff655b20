// The interface's text styles and symbols.
#include "support/ui/Screenshot.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/Typography.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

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

} // namespace
} // namespace shared_style_test

} // namespace velmorant::ui
