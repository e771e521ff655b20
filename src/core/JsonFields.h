#pragma once

// A record's fields described once, in a table both coding directions read:
//
//   template <> struct JsonFields<DiagnosticEvent>
//   {
//       using R = DiagnosticEvent;
//       static constexpr std::tuple fields {
//           field(u"id", &R::id),
//           field(u"date", &R::date),
//       };
//   };
//
// A std::optional member is optional (missing or null reads as absent; absent is left out);
// any other member is required. A field's rule can change that (see FieldRule), and a field
// can name its own value coding: field(u"id", &R::id, FieldRule::standard, coding<TextId>).
// Fields are read in table order, so the first failing key is the one reported.
//
// A record with a table is coded by the templates below. A record with extra rules (values
// kept within limits, older keys) declares its own toJson/fromJson, which win over these, and
// calls writeFields/readFields for the table's part.

#include "core/JsonCoding.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace velmorant {

enum class FieldRule {
    standard, // required; optional for std::optional members
    nullable, // std::optional written as null when absent
    fallback, // missing or null keeps the value the record was made with; always written
    lenient, // std::optional whose value that fails to decode reads as absent
};

template <typename T> struct OptionalValue
{
    using Type = T;
};
template <typename T> struct OptionalValue<std::optional<T>>
{
    using Type = T;
};

template <typename T> inline constexpr bool isOptional = false;
template <typename T> inline constexpr bool isOptional<std::optional<T>> = true;

// Names a field's value coding: a type with JsonCoding's static encode and decode.
template <typename Coding> inline constexpr std::type_identity<Coding> coding {};

template <typename Record, typename Member, typename Coding = JsonCoding<typename OptionalValue<Member>::Type>>
struct JsonField
{
    using RecordType = Record;
    using MemberType = Member;
    using ValueType = typename OptionalValue<Member>::Type; // the member, or what its optional holds
    using CodingType = Coding;

    std::u16string_view key;
    Member Record::*member;
    FieldRule rule = FieldRule::standard;

    QStringView name() const { return QStringView(key.data(), qsizetype(key.size())); }
};

template <typename Record, typename Member>
constexpr JsonField<Record, Member> field(
    std::u16string_view key, Member Record::*member, FieldRule rule = FieldRule::standard)
{
    return { key, member, rule };
}

template <typename Record, typename Member, typename Coding>
constexpr JsonField<Record, Member, Coding> field(
    std::u16string_view key, Member Record::*member, FieldRule rule, std::type_identity<Coding>)
{
    return { key, member, rule };
}

// Specialised beside each record with `static constexpr std::tuple fields { ... }`.
template <typename T> struct JsonFields;

template <typename T>
concept FieldTable = requires { JsonFields<T>::fields; };

template <typename Record, typename Member, typename Coding>
void writeField(JsonWriter &out, const Record &value, const JsonField<Record, Member, Coding> &field)
{
    const Member &member = value.*field.member;
    if constexpr (isOptional<Member>) {
        if (member)
            out.setRaw(field.name(), Coding::encode(*member, out.options()));
        else if (field.rule == FieldRule::nullable)
            out.setRaw(field.name(), QJsonValue(QJsonValue::Null));
    } else {
        out.setRaw(field.name(), Coding::encode(member, out.options()));
    }
}

template <typename Record, typename Member, typename Coding>
void readField(const JsonReader &in, Record &value, const JsonField<Record, Member, Coding> &field)
{
    using Value = typename OptionalValue<Member>::Type;
    Member &member = value.*field.member;
    if constexpr (isOptional<Member>) {
        member = field.rule == FieldRule::lenient ? in.lenient<Value, Coding>(field.name())
                                                  : in.optional<Value, Coding>(field.name());
    } else if (field.rule == FieldRule::fallback) {
        if (auto present = in.optional<Value, Coding>(field.name()))
            member = std::move(*present);
    } else {
        member = in.required<Value, Coding>(field.name());
    }
}

template <FieldTable T> void writeFields(JsonWriter &out, const T &value)
{
    std::apply([&](const auto &...fields) { (writeField(out, value, fields), ...); }, JsonFields<T>::fields);
}

template <FieldTable T> void readFields(const JsonReader &in, T &value)
{
    std::apply([&](const auto &...fields) { (readField(in, value, fields), ...); }, JsonFields<T>::fields);
}

// Only the fields for which wanted(field) holds.
template <FieldTable T, typename Wanted> void writeFields(JsonWriter &out, const T &value, Wanted wanted)
{
    std::apply([&](const auto &...fields) { ((wanted(fields) ? writeField(out, value, fields) : void()), ...); },
        JsonFields<T>::fields);
}

template <FieldTable T, typename Wanted> void readFields(const JsonReader &in, T &value, Wanted wanted)
{
    std::apply([&](const auto &...fields) { ((wanted(fields) ? readField(in, value, fields) : void()), ...); },
        JsonFields<T>::fields);
}

template <FieldTable T> void toJson(JsonWriter &out, const T &value)
{
    writeFields(out, value);
}

template <FieldTable T> void fromJson(const JsonReader &in, T &value)
{
    readFields(in, value);
}

namespace json {

template <FieldTable T> constexpr auto fieldKeyOrder()
{
    constexpr auto keys
        = std::apply([](const auto &...fields) { return std::array { fields.key... }; }, JsonFields<T>::fields);
    std::array<std::size_t, keys.size()> order {};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

} // namespace json

// Calls visit(field) for every field of T in the order a JSON object prints its keys (by
// UTF-16 code units), for writers that print records without building a JSON tree.
template <FieldTable T, typename Visit> void forEachFieldInKeyOrder(Visit &&visit)
{
    static constexpr auto order = json::fieldKeyOrder<T>();
    [&]<std::size_t... I>(std::index_sequence<I...>) { (visit(std::get<order[I]>(JsonFields<T>::fields)), ...); }(
        std::make_index_sequence<order.size()>());
}

} // namespace velmorant
