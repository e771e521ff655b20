#pragma once

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <array>
#include <string>

namespace velmorant::test {

// The body fonts desktops set, in points: Qt's own fallback (the size the interface's pixel sizes
// are drawn for), Plasma's, GNOME's, qt6ct's and a large-text setting.
inline constexpr std::array<int, 5> desktopBodyPoints { 9, 10, 11, 12, 14 };

// The platform's general font at `points`.
inline QFont bodyFont(int points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(points);
    return font;
}

// Sets the application font as a desktop's platform theme does, while it lives; the font before
// comes back after.
class BodyFontScope
{
public:
    explicit BodyFontScope(int points)
        : m_previous(QApplication::font())
    {
        QApplication::setFont(bodyFont(points));
    }
    ~BodyFontScope() { QApplication::setFont(m_previous); }
    BodyFontScope(const BodyFontScope &) = delete;
    BodyFontScope &operator=(const BodyFontScope &) = delete;

private:
    QFont m_previous;
};

// A test name's part for a font size: "12pt".
inline std::string pointsName(int points)
{
    return std::to_string(points) + "pt";
}

} // namespace velmorant::test
