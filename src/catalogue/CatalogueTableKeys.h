/*
 * Defines the key structs of the four catalogue tables with equality, Qt hashing and JSON field
 * lists, so they can serve as QHash keys and be encoded. Each hash uses exactly the members the
 * defaulted equality compares, so equal keys hash alike. Two schema enums with their JSON texts
 * sit beside them.
 */
#pragma once

#include "core/JsonFields.h"

#include <QHashFunctions>
#include <QString>

namespace velmorant {

// Primary keys of the four catalogue tables.

struct OrvProductKey
{
    QString productId;
    bool operator==(const OrvProductKey &) const = default;
};

// A serial key is all seven fields together; rows differing in any one, such as the colour, are
// different keys.
struct OrvSerialKey
{
    QString orderNumber;
    QString productId;
    QString cpuId;
    QString graphicsId;
    QString memoryId;
    QString storage1Id;
    QString colourId;
    bool operator==(const OrvSerialKey &) const = default;
};

struct OrvVariationKey
{
    qint64 variationKey = 0;
    bool operator==(const OrvVariationKey &) const = default;
};

struct TradeInHashModifierKey
{
    QString hash;
    bool operator==(const TradeInHashModifierKey &) const = default;
};

// Hashes the only member, matching the defaulted equality.
inline size_t qHash(const OrvProductKey &key, size_t seed = 0)
{
    return qHash(key.productId, seed);
}

// qHashMulti combines the seven fields in order, so moving a value from one field to another
// normally changes the hash.
inline size_t qHash(const OrvSerialKey &key, size_t seed = 0)
{
    return qHashMulti(
        seed, key.orderNumber, key.productId, key.cpuId, key.graphicsId, key.memoryId, key.storage1Id, key.colourId);
}

inline size_t qHash(const OrvVariationKey &key, size_t seed = 0)
{
    // Qualified because the qHash overloads in this namespace hide the global ones, and a qint64
    // argument brings none back through argument-dependent lookup, unlike QString.
    return ::qHash(key.variationKey, seed);
}

inline size_t qHash(const TradeInHashModifierKey &key, size_t seed = 0)
{
    return qHash(key.hash, seed);
}

template <> struct JsonFields<OrvProductKey>
{
    using R = OrvProductKey;
    static constexpr std::tuple fields {
        field(u"productId", &R::productId),
    };
};

template <> struct JsonFields<OrvSerialKey>
{
    using R = OrvSerialKey;
    static constexpr std::tuple fields {
        field(u"orderNumber", &R::orderNumber),
        field(u"productId", &R::productId),
        field(u"cpuId", &R::cpuId),
        field(u"graphicsId", &R::graphicsId),
        field(u"memoryId", &R::memoryId),
        field(u"storage1Id", &R::storage1Id),
        field(u"colourId", &R::colourId),
    };
};

template <> struct JsonFields<OrvVariationKey>
{
    using R = OrvVariationKey;
    static constexpr std::tuple fields {
        field(u"variationKey", &R::variationKey),
    };
};

template <> struct JsonFields<TradeInHashModifierKey>
{
    using R = TradeInHashModifierKey;
    static constexpr std::tuple fields {
        field(u"hash", &R::hash),
    };
};

// Enumerations of the database schema; no query of the connector uses them yet.
enum class OrderDirection { ASC, DESC };
enum class SearchQueryFormat { QUERY, PLAIN, PHRASE, ADVANCED };

template <> struct EnumTexts<OrderDirection>
{
    // Each text matches its enumerator name exactly.
    static constexpr std::array values { std::pair { OrderDirection::ASC, "ASC" },
        std::pair { OrderDirection::DESC, "DESC" } };
};

template <> struct EnumTexts<SearchQueryFormat>
{
    static constexpr std::array values { std::pair { SearchQueryFormat::QUERY, "QUERY" },
        std::pair { SearchQueryFormat::PLAIN, "PLAIN" }, std::pair { SearchQueryFormat::PHRASE, "PHRASE" },
        std::pair { SearchQueryFormat::ADVANCED, "ADVANCED" } };
};

} // namespace velmorant
