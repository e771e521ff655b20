/*
 * Tests for the store that keeps the settings record as one JSON value under the key
 * "Velmorant.AppSettings" in a DefaultsDomain. Each test starts with the app's config folder
 * removed and with Qt's messages collected in capturedMessages, so a test can check what load and
 * save logged. The builders below fill every optional part of a record with values that differ
 * from the defaults. The tests then show how the store reads an empty domain, round-trips a
 * record, keeps unreadable values under backup keys and damaged files beside the settings file,
 * and logs a save it cannot write.
 */
#include "store/AppSettingsStore.h"
#include "platform/DefaultsDomain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace app_settings_store_test {

using namespace velmorant;

namespace {

// Global because a Qt message handler is a plain function with no context to carry a list; it is
// cleared in SetUp and again for each row that counts messages.
QStringList capturedMessages;

// Keeps only the text, so tests match on words in the message whatever its type.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages << message;
}

class AppSettingsStoreTest : public ::testing::Test
{
protected:
    // Removing the folder first means nothing stored by an earlier test is read back.
    void SetUp() override
    {
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + "/com.pennavorthltd.Velmorant").removeRecursively();
        capturedMessages.clear();
        m_previousHandler = qInstallMessageHandler(captureMessage);
    }
    // Puts the earlier handler back so later tests log as usual.
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    // Any key left here was written by load or save beside the record itself, such as a backup, so
    // an empty list proves none was made.
    QStringList keysBesidesTheRecord() const
    {
        QStringList keys = domain.keys();
        keys.removeAll(QStringLiteral("Velmorant.AppSettings"));
        return keys;
    }

    // The store is declared after the domain, so the domain is built first and the store can be
    // made from it.
    const DefaultsDomain domain = DefaultsDomain::standard();
    const AppSettingsStore store { domain };

private:
    QtMessageHandler m_previousHandler = nullptr;
};

// The parameter gives distinct entries for coverageHistory and lets a test pass NaN or infinity as
// the check time.
CoverageRecord coverage(double checkedAt = 762000000.5)
{
    CoverageRecord record;
    record.serialNumber = QStringLiteral("C02XY1234567");
    record.servicePlanStatus = QStringLiteral("Device Registered");
    record.warrantyExpiry = QStringLiteral("2026-03-05");
    record.checkedAt = Date { checkedAt };
    record.servicePlan = ServicePlanDetails { QStringLiteral("Active"), QStringLiteral("2025-03-05"), std::nullopt,
        QStringLiteral("Monthly") };
    return record;
}

// Builds an exact Decimal from a literal such as "410.5".
Decimal pounds(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Each call decodes the fixture afresh, so every event it returns has the same id until one is
// changed.
InstantQuoteEvent quoteEvent()
{
    QFile file(QStringLiteral(VELMORANT_TEST_FIXTURES "/tradein/instant-quote-event-settings.json"));
    file.open(QIODevice::ReadOnly);
    return decodeJson<InstantQuoteEvent>(file.readAll());
}

TradeInSpecificationSnapshot snapshot()
{
    TradeInSpecificationSnapshot value;
    value.capturedAt = Date { 761990000 };
    value.sourceName = QStringLiteral("Catalogue");
    value.serialNumber = QStringLiteral("C02XY1234567");
    value.modelIdentifier = QStringLiteral("Notebook18,3");
    value.modelNumber = QStringLiteral("ZX123B/A");
    ComponentCatalogRecord model;
    model.buyPrice = pounds("410.5");
    model.maxPrice = pounds("900");
    model.productID = QStringLiteral("5526");
    model.productName = QStringLiteral("Laptop 14-inch 2021");
    model.productType = QStringLiteral("Laptop");
    model.orvDeductPower = pounds("25");
    model.year = QStringLiteral("2021");
    value.modelRecord = model;
    value.identifiers = SKUIdentifierSet { "5526", "801", "912", "803", "840", "870" };
    value.groups = { LockedSpecificationGroup { SpecificationComponentKind::memory,
        { LockedSpecificationOption { "803", "16GB", QStringLiteral("Memory"), std::nullopt, true, false },
            LockedSpecificationOption { "804", "32GB", std::nullopt, std::nullopt, false, true } } } };
    value.inconsistencies = { QStringLiteral("Storage differs from the order") };
    return value;
}

TradeInIntakeAnswers answers()
{
    TradeInIntakeAnswers value;
    value.bodyCondition = TradeInConditionGrade::good;
    value.screenCondition = TradeInConditionGrade::excellent;
    value.batteryCondition = AutomaticBatteryGrade::good;
    value.systemFunctions = true;
    value.keyboardWorks = false;
    value.britishKeyboard = true;
    return value;
}

// The figures agree with each other: 410.5 × 0.95 = 389.975, shown as 389.98; less the 25 power
// deduction gives 364.98 cash; 364.98 × 1.1 = 401.478, shown as 401.48 store credit.
TradeInQuoteBreakdown breakdown()
{
    TradeInQuoteBreakdown value;
    value.hash = QStringLiteral("BAAYYYN");
    value.modifier = pounds("0.95");
    value.basePrice = pounds("410.5");
    value.adjustedPrice = pounds("389.98");
    value.deductions = { TradeInFixedDeduction { TradeInFixedDeductionKind::power, pounds("25") } };
    value.cashPrice = pounds("364.98");
    value.storeCreditPrice = pounds("401.48");
    value.priceSource = QStringLiteral("Catalogue");
    value.modifierSource = QStringLiteral("Catalogue");
    return value;
}

// A record in which every optional part, nested ones included, is present.
AppSettings everyRecordPresent()
{
    // Starting from the default means any field not set below still compares equal after the round
    // trip.
    AppSettings settings = AppSettings::defaultValue();
    settings.schemaVersion = 14;
    settings.launchAtLoginEnabled = settings.notificationsEnabled = settings.notificationMarketingEnabled = true;
    settings.adminPanelVisible = settings.notificationTransactionalEnabled = false;
    settings.analyticsEnabled = settings.adsMeasurementEnabled = true;
    settings.analyticsConsentRecord = AnalyticsConsentRecord { true, true, Date { 761000000.125 },
        AnalyticsConsentRecord::Source::onboarding, QStringLiteral("2025-01") };
    settings.hasCompletedOnboarding = settings.orvantaModeEnabled = true;
    settings.lastKnownEmail = QStringLiteral("owner@example.com");
    settings.lastPostCode = QStringLiteral("SW1A 1AA");
    settings.lastCoverage = coverage();

    OrderDetails order;
    order.orderNumber = QStringLiteral("100234");
    order.orderDate = QStringLiteral("2025-03-01");
    order.total = pounds("1234.5");
    order.itemQuantity = 1;
    order.canRequestRMA = order.canCancel = true;
    order.trackingURL = QUrl(QStringLiteral("https://tracking.example/parcel?id=ABC%2F1"));
    order.billing.name = QStringLiteral("A. Owner");
    order.delivery.postCode = QStringLiteral("SW1A 1AA");
    OrderItem item;
    item.name = QStringLiteral("Laptop 14-inch");
    item.priceIncTax = pounds("1234.5");
    item.quantity = 1;
    order.items = { item };
    order.checkedAt = Date { 762000100 };
    settings.lastOrderDetails = order;

    settings.lastServicePlanEligible = true;
    settings.lastTradeInEstimate = TradeInEstimate { QStringLiteral("£364.98"), pounds("364.98"),
        QStringLiteral("Catalogue"), Date { 762000200.75 }, true, { QStringLiteral("870") }, breakdown() };
    settings.coverageHistory = { coverage(700000000), coverage() };
    settings.completedTradeInPreparationItems = { TradeInPreparationItem::backUpMac, TradeInPreparationItem::eraseMac };
    settings.sellOnboardingDraft = SellOnboardingDraft { SellOnboardingStep::battery, SellOnboardingStep::functionality,
        snapshot(), answers(), SellOnboardingEntryPoint::editQuote, true, Date { 761990000 }, Date { 761990500 } };
    settings.lastCompletedTradeInIntake = CompletedTradeInIntake { snapshot(), answers(), Date { 761990000 },
        Date { 761999000 }, breakdown(), QStringLiteral("none") };
    // A random identifier shows that load returns the stored one rather than making a new one.
    settings.instantQuoteInstallationID = Uuid::random();
    settings.pendingInstantQuoteEvents = { quoteEvent() };
    settings.rejectedInstantQuoteEvents = { quoteEvent(), quoteEvent() };
    // Without a new id the two rejected events would be identical copies.
    settings.rejectedInstantQuoteEvents[1].id = Uuid::random();
    settings.batteryPreferences = { true, 42 };
    return settings;
}

TEST_F(AppSettingsStoreTest, NothingStoredGivesTheSharedDefaultAndWritesNothing)
{
    // Two loads of an empty domain giving the same identifier show the default's identifier is
    // fixed; the empty key list shows load wrote nothing.
    EXPECT_EQ(store.key(), "Velmorant.AppSettings");
    const AppSettings first = store.load();
    const AppSettings second = store.load();
    EXPECT_EQ(first, AppSettings::defaultValue());
    EXPECT_EQ(first.instantQuoteInstallationID, second.instantQuoteInstallationID);
    EXPECT_TRUE(domain.keys().isEmpty());
}

TEST_F(AppSettingsStoreTest, StoredEmptyObjectReadsAsSetUpWithItsOwnIdentifier)
{
    // An empty object is read as a record from a set-up user: onboarding counts as done and it
    // gets an identifier of its own.
    domain.setData(store.key(), "{}");
    AppSettings loaded = store.load();
    EXPECT_TRUE(loaded.hasCompletedOnboarding);
    EXPECT_NE(loaded.instantQuoteInstallationID, AppSettings::defaultValue().instantQuoteInstallationID);

    // Putting back the two fields that differ shows every other field took its default, and no
    // backup key was made for the object.
    loaded.hasCompletedOnboarding = false;
    loaded.instantQuoteInstallationID = AppSettings::defaultValue().instantQuoteInstallationID;
    EXPECT_EQ(loaded, AppSettings::defaultValue());
    EXPECT_TRUE(keysBesidesTheRecord().isEmpty());
}

TEST_F(AppSettingsStoreTest, PersistedRecordIsOneJsonValueAndLoadsUnchanged)
{
    AppSettings settings = AppSettings::defaultValue();
    settings.schemaVersion = 14;
    settings.hasCompletedOnboarding = true;
    settings.lastKnownEmail = QStringLiteral("owner@example.com");
    settings.lastCoverage = coverage();
    settings.coverageHistory = { coverage(700000000), coverage() };
    settings.instantQuoteInstallationID = Uuid::random();
    persistSettings(store, settings);

    const auto bytes = domain.data(store.key());
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(QJsonDocument::fromJson(*bytes).isObject());
    EXPECT_EQ(store.load(), settings);
    // A record saved in the standard domain is not seen through the UI-test domain.
    EXPECT_EQ(AppSettingsStore(DefaultsDomain::uiTestsSuite()).load(), AppSettings::defaultValue());

    // A later save replaces the value.
    settings.coverageHistory.clear();
    persistSettings(store, settings);
    EXPECT_EQ(store.load(), settings);
}

TEST_F(AppSettingsStoreTest, RecordWithEveryNestedRecordRoundTripsUnchanged)
{
    const AppSettings settings = everyRecordPresent();
    persistSettings(store, settings);

    const QJsonObject stored = QJsonDocument::fromJson(*domain.data(store.key())).object();
    // One top-level key per field, which holds only because every optional part is present.
    EXPECT_EQ(stored.size(), 25);
    // Nested dates are seconds since 2001, like the record's own.
    EXPECT_EQ(stored.value(u"sellOnboardingDraft").toObject().value(u"updatedAt"), 761990500);
    EXPECT_EQ(stored.value(u"lastTradeInEstimate").toObject().value(u"checkedAt"), 762000200.75);
    EXPECT_TRUE(stored.value(u"pendingInstantQuoteEvents").toArray().at(0).toObject().value(u"occurred_at").isDouble());

    // A new store over a new standard domain reads the same record, so the result comes from what
    // was written.
    EXPECT_EQ(AppSettingsStore(DefaultsDomain::standard()).load(), settings);
    EXPECT_TRUE(keysBesidesTheRecord().isEmpty());
}

TEST_F(AppSettingsStoreTest, UnreadableValueSurvivesUnderTheBackupKey)
{
    // Each row is unreadable in its own way: cut-off JSON, an array, a field of the wrong type, an
    // event missing its fields, a consent record that does not decode, empty bytes, and text
    // stored where bytes are expected.
    const QVariant rows[] = {
        QByteArray("{\"schemaVersion\":14,"),
        QByteArray("[1,2]"),
        QByteArray("{\"launchAtLoginEnabled\":\"yes\",\"lastKnownEmail\":\"owner@example.com\"}"),
        QByteArray("{\"pendingInstantQuoteEvents\":[{\"event_id\":\"x\"}]}"),
        QByteArray("{\"analyticsConsentRecord\":{\"analyticsEnabled\":true,\"adsMeasurementEnabled\":true,"
                   "\"updatedAt\":1,\"source\":\"email\",\"noticeVersion\":\"1\"}}"),
        QByteArray(),
        QVariant(QStringLiteral("a text, not data")),
    };
    for (const QVariant &stored : rows) {
        SCOPED_TRACE(stored.toString().toStdString());
        // Clearing the domain stops one row's backup from changing how the next row is kept.
        domain.clear();
        capturedMessages.clear();
        domain.setValue(store.key(), stored);

        // Load gives the default, copies the value to the backup key, leaves the original in place
        // and logs the backup key exactly once, without the stored value's contents such as the
        // email.
        EXPECT_EQ(store.load(), AppSettings::defaultValue());
        EXPECT_EQ(domain.value(u"Velmorant.AppSettings.unreadable"), stored);
        EXPECT_EQ(domain.value(store.key()), stored);
        EXPECT_EQ(capturedMessages.filter("Velmorant.AppSettings.unreadable").size(), 1);
        EXPECT_TRUE(capturedMessages.filter("owner@example.com").isEmpty());

        // Saving over the unreadable value leaves its backup as it was.
        persistSettings(store, AppSettings::defaultValue());
        EXPECT_EQ(store.load(), AppSettings::defaultValue());
        EXPECT_EQ(domain.value(u"Velmorant.AppSettings.unreadable"), stored);
    }
}

// Loading the same bad value twice makes no second backup; each different value gets the next
// number (.2, .3); a value already kept, as "first" is at the end, is not kept again, so three
// keys remain.
TEST_F(AppSettingsStoreTest, LaterBackupsAreNumberedAndRepeatsAreNotKeptTwice)
{
    domain.setData(store.key(), "first");
    store.load();
    store.load();
    EXPECT_EQ(keysBesidesTheRecord(), QStringList { "Velmorant.AppSettings.unreadable" });

    domain.setData(store.key(), "second");
    store.load();
    domain.setData(store.key(), "third");
    store.load();
    store.load();
    domain.setData(store.key(), "first");
    store.load();

    EXPECT_EQ(domain.data(u"Velmorant.AppSettings.unreadable"), QByteArray("first"));
    EXPECT_EQ(domain.data(u"Velmorant.AppSettings.unreadable.2"), QByteArray("second"));
    EXPECT_EQ(domain.data(u"Velmorant.AppSettings.unreadable.3"), QByteArray("third"));
    EXPECT_EQ(keysBesidesTheRecord().size(), 3);
}

TEST_F(AppSettingsStoreTest, RecordThatCannotBeEncodedLeavesTheStoredValue)
{
    AppSettings settings = AppSettings::defaultValue();
    settings.lastCoverage = coverage();
    persistSettings(store, settings);
    const auto before = domain.data(store.key());

    // JSON has no NaN or infinity, so these records cannot be encoded; the save is refused and the
    // earlier bytes and record stay.
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        AppSettings unwritable = settings;
        unwritable.coverageHistory = { coverage(bad) };
        persistSettings(store, unwritable);
        EXPECT_EQ(domain.data(store.key()), before);
    }
    EXPECT_EQ(store.load(), settings);
}

// A missing file reads as empty bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT macros need a void function; a failure ends only this helper and the test goes on.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A settings file the settings code cannot read whole is kept byte for byte beside it before the
// first save writes over it; a value that reads but does not decode keeps its own backup key.
TEST_F(AppSettingsStoreTest, DamagedFileIsKeptWholeBeforeTheFirstSave)
{
    // The file as the app writes it: another key first, then the record.
    domain.setData(u"BatteryHistory", "[1,2]");
    // A record with a value other than the default shows the later load fell back to the default.
    AppSettings earlier = AppSettings::defaultValue();
    earlier.lastKnownEmail = QStringLiteral("earlier@example.com");
    persistSettings(store, earlier);
    const QByteArray good = readAll(domain.filePath());
    // The record comes after BatteryHistory, so cutting the file a little way into the record
    // leaves the BatteryHistory line whole.
    const qsizetype record = good.indexOf("Velmorant.AppSettings=");
    ASSERT_GT(record, good.indexOf("BatteryHistory="));

    // A fixed seed gives the same random bytes on every run.
    std::mt19937 generator(7);
    QByteArray random(4096, Qt::Uninitialized);
    std::generate(random.begin(), random.end(), [&] { return char(generator()); });
    struct Case
    {
        const char *name;
        QByteArray bytes; // each a different size, so no cached read of an earlier one is taken for it
        bool keptWhole;
        bool otherKeyReads;
    };
    // keptWhole: the file is copied byte for byte to the ".unreadable" file; otherKeyReads:
    // BatteryHistory still reads afterwards. At record + 10 the cut falls inside the 22-character
    // "Velmorant.AppSettings=", so the file does not read whole; at record + 40 it falls inside
    // the value, which is then kept under its backup key instead.
    const Case cases[] = {
        { "random bytes", random, true, false },
        { "NULs", QByteArray(3000, '\0'), true, false },
        { "a cut section header", good.left(5), true, false },
        { "a half line", good.left(record + 10), true, true },
        { "a file over 16 MiB", good + ';' + QByteArray(16 * 1024 * 1024, 'x') + '\n', true, false },
        { "a value cut mid-way", good.left(record + 40), false, true },
    };
    AppSettings saved = AppSettings::defaultValue();
    saved.lastKnownEmail = QStringLiteral("owner@example.com");
    const QString kept = domain.filePath() + QStringLiteral(".unreadable");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no kept copy, so a copy seen afterwards came from this case.
        QFile::remove(kept);
        replaceFile(domain.filePath(), c.bytes);

        EXPECT_EQ(store.load(), AppSettings::defaultValue());
        persistSettings(store, saved);
        if (c.keptWhole) {
            EXPECT_EQ(readAll(kept), c.bytes);
            // No permission bits for group or others: only the owner can read the kept copy.
            EXPECT_EQ(QFileInfo(kept).permissions() & 0077, 0);
        } else {
            EXPECT_FALSE(QFileInfo::exists(kept));
            EXPECT_TRUE(domain.contains(u"Velmorant.AppSettings.unreadable"));
        }
        EXPECT_EQ(domain.data(u"BatteryHistory"), c.otherKeyReads ? std::optional<QByteArray>("[1,2]") : std::nullopt);
        EXPECT_EQ(store.load(), saved);
    }

    // A second damaged file does not replace the first one kept.
    replaceFile(domain.filePath(), "[Gen");
    persistSettings(store, saved);
    replaceFile(domain.filePath(), "[Gener");
    persistSettings(store, saved);
    EXPECT_EQ(readAll(kept), "[Gen");
    EXPECT_EQ(readAll(kept + QStringLiteral(".2")), "[Gener");
    EXPECT_EQ(store.load(), saved);
}

TEST_F(AppSettingsStoreTest, UnwritableDomainIsLoggedNotThrown)
{
    // A regular file where the folder should be stops every write, even for root.
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    const QString blocker = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFileInfo(blocker).isFile());
    // The settings file's folder would be a regular file, so the folder cannot be made and no
    // write can succeed.
    const AppSettingsStore blocked { DefaultsDomain(blocker + "/defaults.ini") };

    // A failed save throws nothing, logs "Could not save the settings", and leaves load giving the
    // default.
    EXPECT_NO_THROW(persistSettings(blocked, AppSettings::defaultValue()));
    EXPECT_FALSE(capturedMessages.filter("Could not save the settings").isEmpty());
    EXPECT_EQ(blocked.load(), AppSettings::defaultValue());
}

} // namespace

} // namespace app_settings_store_test
