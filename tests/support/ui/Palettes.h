/*
 * Builds the palettes UI tests run screens under: two dark palettes set role by role, and the
 * platform's own light one, gathered by name in testPalettes. Both dark palettes set the window,
 * base, button, text and highlight roles, then grey the three text roles in the Disabled group
 * only, so disabled text differs from enabled text. lightPalette also resets the application's
 * palette, so building the list leaves the application on the light palette.
 */
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>

#include <utility>
#include <vector>

namespace velmorant::test {

// A dark palette with a bright accent.
inline QPalette darkPalette()
{
    // Starts from a default-constructed QPalette, so every role not set below keeps the value that
    // constructor gives it.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Base, QColor(0x1c, 0x1c, 0x1c));
    dark.setColor(QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
    dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    // setColor without a group, as above, sets every group; this loop then overrides only the
    // Disabled group, so Active and Inactive keep the bright text.
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}

// A dark system scheme whose accent is dark too, as qt6ct's "darker" sets it.
inline QPalette darkerPalette()
{
    QPalette darker;
    darker.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    darker.setColor(QPalette::WindowText, Qt::white);
    darker.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    darker.setColor(QPalette::AlternateBase, QColor(0x47, 0x47, 0x47));
    darker.setColor(QPalette::Text, Qt::white);
    darker.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    darker.setColor(QPalette::ButtonText, Qt::white);
    darker.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    darker.setColor(QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9));
    darker.setColor(QPalette::Link, QColor(0x09, 0x86, 0xd3));
    // The placeholder colour has alpha 0x80 of 0xff, so it is blended with whatever it is drawn
    // over.
    darker.setColor(QPalette::PlaceholderText, QColor(0xff, 0xff, 0xff, 0x80));
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        darker.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return darker;
}

// The platform's own light palette; puts it back as the application's.
inline QPalette lightPalette()
{
    // Setting a default-constructed palette drops any palette an earlier test set on the
    // application; the palette read back is whatever the platform then gives.
    QApplication::setPalette(QPalette());
    return QApplication::palette();
}

// The light palette and the two dark ones, by name.
inline std::vector<std::pair<QString, QPalette>> testPalettes()
{
    // A braced list is evaluated left to right, so lightPalette resets the application palette
    // before the two dark palettes are built.
    return { { QStringLiteral("light"), lightPalette() }, { QStringLiteral("dark"), darkPalette() },
        { QStringLiteral("darker"), darkerPalette() } };
}

} // namespace velmorant::test
