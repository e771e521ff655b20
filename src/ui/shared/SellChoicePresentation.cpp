/*
 * Works out the colours, looks, accessible names and identifiers for sell-flow choice tiles from a
 * palette, a selection and a lock state.
 */
#include "ui/shared/SellChoicePresentation.h"

#include "ui/shared/Colours.h"
#include "ui/shared/StatusPresentation.h"

namespace velmorant::ui {

QColor SellChoiceTileStyle::outlineColour(const QPalette &palette) const
{
    // An unselected tile gets a faint primary outline; a selected one an accent outline at 80%
    // opacity.
    if (!isSelected)
        return primaryColour(palette, 0.08);
    QColor accent = accentColour(palette, symbolContrast);
    accent.setAlphaF(0.8f);
    return accent;
}

QColor SellChoiceLook::foregroundColour(const QPalette &palette) const
{
    QColor colour = isAccent ? accentColour(palette) : palette.color(QPalette::WindowText);
    // The look's opacity multiplies the colour's own alpha: a look at 0.5 on an opaque colour
    // gives alpha 0.5.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

SellChoiceLook sellBinaryChoiceLook(std::optional<bool> selection, bool value, bool isLocked)
{
    const bool selected = selection && *selection == value;
    // Example: locked with Yes selected, Yes stays at full opacity and No fades to 0.5. Locked
    // with no answer, both fade. Unlocked, both stay at 1.
    return { selected, selected, selected || !isLocked ? 1.0 : 0.5, !isLocked };
}

SellChoiceLook lockedBatteryTileLook(bool isSelected)
{
    // A selected locked battery tile stays at full opacity; an unselected one fades to 0.55.
    return { isSelected, isSelected, isSelected ? 1.0 : 0.55, true };
}

QString lockedSpecificationAccessibleName(const LockedSpecificationOption &option)
{
    // Example: a selected option named "256 GB" reads "256 GB, locked, selected".
    QString name = option.name + QStringLiteral(", locked");
    if (option.isSelected)
        name += QStringLiteral(", selected");
    return name;
}

QString specificationOptionIdentifier(const LockedSpecificationOption &option)
{
    return QStringLiteral("SpecificationOption-") + option.componentID;
}

QString sellConditionIdentifier(const QString &title)
{
    return QStringLiteral("SellCondition-") + title;
}

} // namespace velmorant::ui
