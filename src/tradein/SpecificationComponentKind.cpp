/*
 * Gives display titles for specification component kinds and maps catalogue type names onto those
 * kinds.
 */
#include "tradein/SpecificationComponentKind.h"

namespace velmorant {

QString title(SpecificationComponentKind kind)
{
    switch (kind) {
    case SpecificationComponentKind::processor:
        return QStringLiteral("Processor");
    case SpecificationComponentKind::memory:
        return QStringLiteral("Memory (RAM)");
    case SpecificationComponentKind::graphics:
        return QStringLiteral("Graphics");
    case SpecificationComponentKind::storage:
        return QStringLiteral("Storage");
    case SpecificationComponentKind::colour:
        return QStringLiteral("Colour");
    case SpecificationComponentKind::other:
        return QStringLiteral("Other Compatible Options");
    }
    // Reached only for a value outside the enum, giving an empty title.
    return {};
}

SpecificationComponentKind specificationComponentKind(QStringView productType)
{
    // Lower-cased but not trimmed: "Memory" gives memory, while " memory" and any unknown name
    // give other, as does the text "other".
    const auto kind = enumFromText<SpecificationComponentKind>(productType.toString().toLower());
    if (!kind || *kind == SpecificationComponentKind::other)
        return SpecificationComponentKind::other;
    return *kind;
}

} // namespace velmorant
