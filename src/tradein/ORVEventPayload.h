#pragma once

#include "core/Decimal.h"
#include "core/JsonCoding.h"

#include <QString>

#include <optional>

namespace velmorant {

// The quote carried by an instant-quote event. Unlike the stored records, every optional
// member is written as null when absent, never left out.

// Catalogue ids of the computer and its components.
struct ORVSelectedComponents
{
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
    Decimal price;
    std::optional<QString> gradeHash;
    std::optional<QString> gaClientID;
    QString nonce;

    bool operator==(const ORVEventPayload &) const = default;
};

void toJson(JsonWriter &out, const ORVSelectedComponents &value);
void fromJson(const JsonReader &in, ORVSelectedComponents &out);
void toJson(JsonWriter &out, const ORVConditions &value);
void fromJson(const JsonReader &in, ORVConditions &out);
void toJson(JsonWriter &out, const ORVAccessories &value);
void fromJson(const JsonReader &in, ORVAccessories &out);
void toJson(JsonWriter &out, const ORVMiscAnswers &value);
void fromJson(const JsonReader &in, ORVMiscAnswers &out);
void toJson(JsonWriter &out, const ORVEventPayload &value);
void fromJson(const JsonReader &in, ORVEventPayload &out);

} // namespace velmorant
