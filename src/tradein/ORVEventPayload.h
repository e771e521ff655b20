/*
 * Defines the instant-quote event payload: the chosen catalogue ids, condition grades, accessory
 * flags and yes/no answers, plus the event name, serial, price, grade hash, client id and nonce.
 * Each struct has a JsonFields table naming its keys, with FieldRule::nullable on every optional
 * member. Each struct also has defaulted equality, so payloads compare member by member. The
 * toJson and fromJson overloads in the matching source file write these same keys by hand.
 */
#pragma once

#include "core/Decimal.h"
#include "core/JsonFields.h"

#include <QString>

#include <optional>

namespace velmorant {

// The quote carried by an instant-quote event. Unlike the stored records, every optional
// member is written as null when absent, never left out.

// Catalogue ids of the computer and its components.
struct ORVSelectedComponents
{
    // Each member holds a catalogue id as text, and an absent one is written as null.
    std::optional<QString> rangeFamily;
    std::optional<QString> range;
    std::optional<QString> year;
    std::optional<QString> generation;
    std::optional<QString> model;
    std::optional<QString> graphics;
    std::optional<QString> memory;
    std::optional<QString> processor;
    std::optional<QString> storage;
    std::optional<QString> colour;

    bool operator==(const ORVSelectedComponents &) const = default;
};

// Condition grades as words ("Good", "Bad", "Excellent", ...).
struct ORVConditions
{
    std::optional<QString> system;
    std::optional<QString> battery;
    std::optional<QString> screen;

    bool operator==(const ORVConditions &) const = default;
};

// Each flag is tri-state (true, false or absent), and an absent flag is written as null.
struct ORVAccessories
{
    std::optional<bool> keyboard;
    std::optional<bool> mouse;

    bool operator==(const ORVAccessories &) const = default;
};

struct ORVMiscAnswers
{
    std::optional<bool> systemWorks;
    std::optional<bool> trackpadWorks;
    std::optional<bool> keyboardWorks;
    std::optional<bool> powerOrChargerIncluded;
    // validApplecare and assumedSpec are the only members of this struct that are not nullable.
    // Both default to false.
    bool validApplecare = false;
    std::optional<bool> networkUnlocked;
    std::optional<bool> keyboardMouseIncluded;
    std::optional<bool> britishKeyboard;
    std::optional<bool> thirdPartyParts;
    bool assumedSpec = false;

    bool operator==(const ORVMiscAnswers &) const = default;
};

struct ORVEventPayload
{
    QString event; // "price_offered" or "no_price_offered"
    ORVSelectedComponents selected;
    ORVConditions condition;
    ORVAccessories accessories;
    ORVMiscAnswers misc;
    std::optional<QString> serial;
    // price is not optional, so it is written for both event values, "no_price_offered" included.
    Decimal price;
    std::optional<QString> gradeHash;
    std::optional<QString> gaClientID;
    // nonce is required when reading and always written.
    QString nonce;

    bool operator==(const ORVEventPayload &) const = default;
};

// A key renamed here must also be renamed in ORVEventPayload.cpp, which spells the same keys by
// hand.
template <> struct JsonFields<ORVSelectedComponents>
{
    using R = ORVSelectedComponents;
    static constexpr std::tuple fields {
        field(u"rangeFamily", &R::rangeFamily, FieldRule::nullable),
        field(u"range", &R::range, FieldRule::nullable),
        field(u"year", &R::year, FieldRule::nullable),
        field(u"generation", &R::generation, FieldRule::nullable),
        field(u"model", &R::model, FieldRule::nullable),
        field(u"graphics", &R::graphics, FieldRule::nullable),
        field(u"memory", &R::memory, FieldRule::nullable),
        field(u"processor", &R::processor, FieldRule::nullable),
        field(u"storage", &R::storage, FieldRule::nullable),
        field(u"colour", &R::colour, FieldRule::nullable),
    };
};

// Each grade is text and nullable, so a missing grade travels as null rather than an empty string.
template <> struct JsonFields<ORVConditions>
{
    using R = ORVConditions;
    static constexpr std::tuple fields {
        field(u"system", &R::system, FieldRule::nullable),
        field(u"battery", &R::battery, FieldRule::nullable),
        field(u"screen", &R::screen, FieldRule::nullable),
    };
};

template <> struct JsonFields<ORVAccessories>
{
    using R = ORVAccessories;
    static constexpr std::tuple fields {
        field(u"keyboard", &R::keyboard, FieldRule::nullable),
        field(u"mouse", &R::mouse, FieldRule::nullable),
    };
};

template <> struct JsonFields<ORVMiscAnswers>
{
    using R = ORVMiscAnswers;
    static constexpr std::tuple fields {
        field(u"systemWorks", &R::systemWorks, FieldRule::nullable),
        field(u"trackpadWorks", &R::trackpadWorks, FieldRule::nullable),
        field(u"keyboardWorks", &R::keyboardWorks, FieldRule::nullable),
        field(u"powerOrChargerIncluded", &R::powerOrChargerIncluded, FieldRule::nullable),
        field(u"validApplecare", &R::validApplecare),
        field(u"networkUnlocked", &R::networkUnlocked, FieldRule::nullable),
        field(u"keyboardMouseIncluded", &R::keyboardMouseIncluded, FieldRule::nullable),
        field(u"britishKeyboard", &R::britishKeyboard, FieldRule::nullable),
        field(u"thirdPartyParts", &R::thirdPartyParts, FieldRule::nullable),
        field(u"assumedSpec", &R::assumedSpec),
    };
};

// "gaClientId" differs in case from the member gaClientID. The table's text is the JSON name that
// is read and written.
template <> struct JsonFields<ORVEventPayload>
{
    using R = ORVEventPayload;
    static constexpr std::tuple fields {
        field(u"event", &R::event),
        field(u"selected", &R::selected),
        field(u"condition", &R::condition),
        field(u"accessories", &R::accessories),
        field(u"misc", &R::misc),
        field(u"serial", &R::serial, FieldRule::nullable),
        field(u"price", &R::price),
        field(u"gradeHash", &R::gradeHash, FieldRule::nullable),
        field(u"gaClientId", &R::gaClientID, FieldRule::nullable),
        field(u"nonce", &R::nonce),
    };
};

} // namespace velmorant
