#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

namespace velmorant {

// Text forms of an enumeration, declared once beside it:
//   template <> struct EnumTexts<Phase> { static constexpr std::array values{ std::pair{Phase::idle, "idle"}, ... }; };
template <typename E> struct EnumTexts;

template <typename E>
concept TextEnum = requires { EnumTexts<E>::values; };

template <TextEnum E> QString enumText(E value)
{
    for (const auto &[candidate, text] : EnumTexts<E>::values) {
        if (candidate == value)
            return QString::fromUtf8(text);
    }
    return {};
}

template <TextEnum E> std::optional<E> enumFromText(QStringView text)
{
    for (const auto &[candidate, candidateText] : EnumTexts<E>::values) {
        if (text == QLatin1String(candidateText))
            return candidate;
    }
    return std::nullopt;
}

// Every case in declaration order.
template <TextEnum E> constexpr auto allCases()
{
    std::array<E, EnumTexts<E>::values.size()> cases {};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = EnumTexts<E>::values[i].first;
    return cases;
}

} // namespace velmorant
