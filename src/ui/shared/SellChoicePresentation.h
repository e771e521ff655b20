#pragma once

#include "tradein/TradeInSpecificationSnapshot.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

namespace velmorant::ui {

// The frame every questionnaire tile and choice button shares: glass in a rounded rectangle (the
// interactive variant answers hover and press) and an outline that carries the selection.
struct SellChoiceTileStyle
{
    qreal cornerRadius = 24;
    bool isSelected = false;
    bool isInteractive = false;

    // The accent (as bright as a symbol's) at 0.8 when selected, else the primary colour at 0.08.
    QColor outlineColour(const QPalette &palette) const;

    bool operator==(const SellChoiceTileStyle &) const = default;
};

// How a tile or choice button is drawn: the accent for the owner's answer, else the primary
// colour, at an opacity; and whether it can be pressed.
struct SellChoiceLook
{
    bool isSelected = false;
    bool isAccent = false;
    qreal opacity = 1;
    bool isEnabled = true;

    QColor foregroundColour(const QPalette &palette) const;

    bool operator==(const SellChoiceLook &) const = default;
};

// The "Yes" (true) or "No" (false) button of a question: selected when the answer equals its value;
// a locked question fades the other choice to 0.5 and lets neither be pressed.
SellChoiceLook sellBinaryChoiceLook(std::optional<bool> selection, bool value, bool isLocked);
// A grade this computer decided: the saved one at full strength, the other faded to 0.55.
SellChoiceLook lockedBatteryTileLook(bool isSelected);

// "<name>, locked", and ", selected" after it for the option this computer has.
QString lockedSpecificationAccessibleName(const LockedSpecificationOption &option);
// Identifiers are the prefix and the value joined as they are, without escaping.
QString specificationOptionIdentifier(const LockedSpecificationOption &option);
QString sellConditionIdentifier(const QString &title);

} // namespace velmorant::ui
