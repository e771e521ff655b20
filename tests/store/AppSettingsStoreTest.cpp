#include "store/AppSettingsStore.h"
#include "platform/DefaultsDomain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace velmorant;

namespace {

QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages << message;
}

class AppSettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + "/com.pennavorthltd.Velmorant").removeRecursively();
        capturedMessages.clear();
        m_previousHandler = qInstallMessageHandler(captureMessage);
    }
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    QStringList keysBesidesTheRecord() const
    {
        QStringList keys = domain.keys();
        keys.removeAll(QStringLiteral("Velmorant.AppSettings"));
        return keys;
    }

    const DefaultsDomain domain = DefaultsDomain::standard();
    const AppSettingsStore store { domain };

private:
    QtMessageHandler m_previousHandler = nullptr;
};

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

TEST_F(AppSettingsStoreTest, NothingStoredGivesTheSharedDefaultAndWritesNothing)
{
    EXPECT_EQ(store.key(), "Velmorant.AppSettings");
    const AppSettings first = store.load();
    const AppSettings second = store.load();
    EXPECT_EQ(first, AppSettings::defaultRecord());
    EXPECT_EQ(first.instantQuoteInstallationID, second.instantQuoteInstallationID);
    EXPECT_TRUE(domain.keys().isEmpty());
}

TEST_F(AppSettingsStoreTest, StoredEmptyObjectReadsAsSetUpWithItsOwnIdentifier)
{
    domain.setData(store.key(), "{}");
    AppSettings loaded = store.load();
    EXPECT_TRUE(loaded.hasCompletedOnboarding);
    EXPECT_NE(loaded.instantQuoteInstallationID, AppSettings::defaultRecord().instantQuoteInstallationID);

    loaded.hasCompletedOnboarding = false;
    loaded.instantQuoteInstallationID = AppSettings::defaultRecord().instantQuoteInstallationID;
    EXPECT_EQ(loaded, AppSettings::defaultRecord());
    EXPECT_TRUE(keysBesidesTheRecord().isEmpty());
}

TEST_F(AppSettingsStoreTest, PersistedRecordIsOneJsonValueAndLoadsUnchanged)
{
    AppSettings settings = AppSettings::defaultRecord();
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
    EXPECT_EQ(AppSettingsStore(DefaultsDomain::uiTestsSuite()).load(), AppSettings::defaultRecord());

    // A later save replaces the value.
    settings.coverageHistory.clear();
    persistSettings(store, settings);
    EXPECT_EQ(store.load(), settings);
}

TEST_F(AppSettingsStoreTest, UnreadableValueSurvivesUnderTheBackupKey)
{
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
        domain.clear();
        capturedMessages.clear();
        domain.setValue(store.key(), stored);

        EXPECT_EQ(store.load(), AppSettings::defaultRecord());
        EXPECT_EQ(domain.value(u"Velmorant.AppSettings.unreadable"), stored);
        EXPECT_EQ(domain.value(store.key()), stored);
        EXPECT_EQ(capturedMessages.filter("Velmorant.AppSettings.unreadable").size(), 1);
        EXPECT_TRUE(capturedMessages.filter("owner@example.com").isEmpty());

        persistSettings(store, AppSettings::defaultRecord());
        EXPECT_EQ(store.load(), AppSettings::defaultRecord());
        EXPECT_EQ(domain.value(u"Velmorant.AppSettings.unreadable"), stored);
    }
}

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
    AppSettings settings = AppSettings::defaultRecord();
    settings.lastCoverage = coverage();
    persistSettings(store, settings);
    const auto before = domain.data(store.key());

    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        AppSettings unwritable = settings;
        unwritable.coverageHistory = { coverage(bad) };
        persistSettings(store, unwritable);
        EXPECT_EQ(domain.data(store.key()), before);
    }
    EXPECT_EQ(store.load(), settings);
}

TEST_F(AppSettingsStoreTest, UnwritableDomainIsLoggedNotThrown)
{
    // A regular file where the folder should be stops every write, even for root.
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    const QString blocker = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFileInfo(blocker).isFile());
    const AppSettingsStore blocked { DefaultsDomain(blocker + "/defaults.ini") };

    EXPECT_NO_THROW(persistSettings(blocked, AppSettings::defaultRecord()));
    EXPECT_FALSE(capturedMessages.filter("Could not save the settings").isEmpty());
    EXPECT_EQ(blocked.load(), AppSettings::defaultRecord());
}

} // namespace
