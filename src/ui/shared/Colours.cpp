#include "ui/shared/Colours.h"

#include "ui/shared/StatusPresentation.h"

namespace velmorant::ui {

QColor tintColour(Tint tint, const QPalette &palette)
{
    switch (tint) {
    case Tint::gray:
        return Colours::gray;
    case Tint::green:
        return Colours::green;
    case Tint::orange:
        return Colours::orange;
    case Tint::red:
        return Colours::red;
    case Tint::blue:
        return Colours::blue;
    case Tint::secondary:
        break;
    }
    return secondaryColour(palette);
}

} // namespace velmorant::ui
