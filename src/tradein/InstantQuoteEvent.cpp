/*
 * Builds the event reported after a trade-in questionnaire from the draft, an optional price
 * breakdown and the device profile, and encodes it inside a versioned envelope. make copies the
 * answers and the selected components into the payload. Component identifiers come from the chosen
 * options first and from the SKU identifiers second. The nonce and the event id each have a
 * fallback generator. Writing puts schema_version into the envelope, and reading rejects any other
 * version before any field is read.
 */
#include "tradein/InstantQuoteEvent.h"

#include "BuildConfig.h"
#include "tradein/TradeInConditionHashBuilder.h"

#include <QUuid>

namespace velmorant {

namespace {

// An empty configured string counts as absent, so the event reports "unknown" rather than an empty
// version.
std::optional<QString> configuredText(const char *value)
{
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// Falls back to Qt's own generator, so an event is made even when OpenSSL's fails.
Uuid newEventID()
{
    try {
        return Uuid::random();
    } catch (const std::exception &) {
        return Uuid { QUuid::createUuid() };
    }
}

std::optional<QString> selectedID(const TradeInSpecificationSnapshot &spec, SpecificationComponentKind kind,
    const QString SKUIdentifierSet::*identifier)
{
    // A selected option wins over the identifier decoded from the SKU; with neither, the field
    // stays empty. The member pointer picks which SKU identifier backs each kind.
    if (const auto option = spec.selectedOption(kind))
        return option->componentID;
    if (spec.identifiers)
        return (*spec.identifiers).*identifier;
    return std::nullopt;
}

std::optional<QString> gradeWord(const std::optional<TradeInConditionGrade> &grade)
{
    return grade ? std::optional(capitalizedText(*grade)) : std::nullopt;
}

} // namespace

AppBundleInfo AppBundleInfo::main()
{
    return { configuredText(BuildConfig::appVersion), configuredText(BuildConfig::appBuild) };
}

QString makeInstantQuoteNonce(const std::function<QByteArray(int)> &randomBytes)
{
    try {
        const QByteArray bytes = randomBytes(16);
        // A wrong length is rejected just like a throw, and both fall through to the UUID form.
        if (bytes.size() == 16)
            return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    } catch (const std::exception &) {
    }
    return QUuid::createUuid().toString(QUuid::Id128);
}

InstantQuoteEvent InstantQuoteEvent::make(const SellOnboardingDraft &draft,
    const std::optional<TradeInQuoteBreakdown> &breakdown, const DeviceProfile &profile, const AppBundleInfo &bundle,
    const Clock &clock)
{
    const TradeInSpecificationSnapshot &spec = draft.specification;
    const std::optional<ComponentCatalogRecord> &record = spec.modelRecord;
    const std::optional<SKUIdentifierSet> &ids = spec.identifiers;
    const TradeInIntakeAnswers &answers = draft.answers;

    ORVEventPayload payload;
    // With a breakdown, both the price and the hash come from it. Without one but with a model
    // record, only a hash is computed, and a TradeInQuoteError leaves the hash out.
    if (breakdown) {
        payload.price = breakdown->cashPrice;
        payload.gradeHash = breakdown->hash;
    } else if (record) {
        try {
            payload.gradeHash = TradeInConditionHashBuilder().makeHash(profile, *record, answers).hash;
        } catch (const TradeInQuoteError &) {
        }
    }
    // The event name depends only on the price being above zero, so a breakdown with a zero cash
    // price also reports no_price_offered.
    payload.event = payload.price > Decimal(0) ? QStringLiteral("price_offered") : QStringLiteral("no_price_offered");

    auto &selected = payload.selected;
    // The model comes from the catalogue record when there is one, else from the SKU identifiers;
    // year and generation come only from the record.
    if (record) {
        selected.year = record->year;
        selected.generation = record->generation;
        selected.model = record->productID;
    } else if (ids) {
        selected.model = ids->productID;
    }
    using Kind = SpecificationComponentKind;
    selected.processor = selectedID(spec, Kind::processor, &SKUIdentifierSet::cpuID);
    selected.memory = selectedID(spec, Kind::memory, &SKUIdentifierSet::memoryID);
    selected.graphics = selectedID(spec, Kind::graphics, &SKUIdentifierSet::gpuID);
    selected.storage = selectedID(spec, Kind::storage, &SKUIdentifierSet::storage1ID);
    selected.colour = selectedID(spec, Kind::colour, &SKUIdentifierSet::colourID);

    payload.condition.system = gradeWord(answers.bodyCondition);
    payload.condition.screen = gradeWord(answers.screenCondition);
    // A battery grade other than good or bad leaves the battery field empty.
    if (answers.batteryCondition == AutomaticBatteryGrade::good)
        payload.condition.battery = QStringLiteral("Good");
    else if (answers.batteryCondition == AutomaticBatteryGrade::bad)
        payload.condition.battery = QStringLiteral("Bad");

    // One answer feeds the keyboard flag, the mouse flag and the combined misc flag.
    payload.accessories.keyboard = answers.desktopAccessoriesIncluded;
    payload.accessories.mouse = answers.desktopAccessoriesIncluded;

    auto &misc = payload.misc;
    misc.systemWorks = answers.systemFunctions;
    misc.trackpadWorks = answers.trackpadWorks;
    misc.keyboardWorks = answers.keyboardWorks;
    misc.powerOrChargerIncluded = answers.chargerIncluded;
    // A missing AppleCare answer is reported as false rather than left absent.
    misc.validApplecare = answers.appleCareValid.value_or(false);
    misc.keyboardMouseIncluded = answers.desktopAccessoriesIncluded;
    misc.britishKeyboard = answers.britishKeyboard;
    // The specification is flagged as assumed whenever any inconsistency was recorded.
    misc.assumedSpec = !spec.inconsistencies.empty();

    // Space and case are normalized before the comparison, so " unknown " is dropped as well.
    const QString serial = spec.serialNumber.trimmed().toUpper();
    if (!serial.isEmpty() && serial != u"UNKNOWN")
        payload.serial = serial;

    payload.nonce = makeInstantQuoteNonce();

    InstantQuoteEvent event;
    event.id = newEventID();
    event.occurredAt = clock.now();
    event.appVersion = bundle.shortVersion.value_or(QStringLiteral("unknown"));
    event.appBuild = bundle.version.value_or(QStringLiteral("unknown"));
    event.payload = std::move(payload);
    return event;
}

namespace {
constexpr QStringView schemaVersionKey = u"schema_version";
}

void toJson(JsonWriter &out, const InstantQuoteEvent &value)
{
    out.set(schemaVersionKey, InstantQuoteEvent::schemaVersion);
    writeFields(out, value);
}

void fromJson(const JsonReader &in, InstantQuoteEvent &out)
{
    // The version is checked before the fields, so an unsupported event fails at the
    // schema_version path rather than on some field it may lack.
    if (in.required<qint64>(schemaVersionKey) != InstantQuoteEvent::schemaVersion)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
            QStringLiteral("Unsupported instant quote event schema"), in.pathOf(schemaVersionKey));
    readFields(in, out);
}

} // namespace velmorant
