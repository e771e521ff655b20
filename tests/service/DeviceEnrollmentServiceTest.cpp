/*
 * Checks DeviceEnrollmentService against two FakeKeychainStore instances, a current and a legacy
 * one. Installation records per serial and one P-256 signing key move from legacy to current when
 * loaded, saves are read back, and activation is answered from an in-memory set. Refusals are
 * injected per step (read, write, remove). Closing a store's gate holds its calls open, so
 * overlapping and reordered calls can be arranged. Keys are checked for size, replacement when
 * unreadable, single creation under concurrency, and signatures against verifyP256Signature and
 * the openssl tool.
 */
#include "service/DeviceEnrollmentService.h"
#include "platform/P256SigningKey.h"
#include "service/EnrollmentError.h"
#include "support/Await.h"
#include "support/FakeKeychainStore.h"
#include "support/FakeServiceAPI.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace device_enrollment_service_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

using Step = FakeKeychainStore::Step;

// The item names come from the service itself, so the tests plant and read items under exactly the
// keys it uses.
const QString keyService = DeviceEnrollmentService::privateKeyService();
const QString keyAccount = DeviceEnrollmentService::privateKeyAccount();
const QString recordService = DeviceEnrollmentService::installationService();
const QString serial = QStringLiteral("C02ABC");

// A 32-byte private scalar, all zero except the last byte. scalar(0) is the zero scalar.
QByteArray scalar(char last)
{
    QByteArray bytes(32, '\0');
    bytes[31] = last;
    return bytes;
}

// The X9.63 public key for a raw scalar. The parse result is dereferenced unchecked, so only valid
// scalars may be passed.
QByteArray publicKeyOf(const QByteArray &raw)
{
    return P256SigningKey::fromRawRepresentation(raw)->x963PublicKey();
}

struct DeviceEnrollmentServiceTest : testing::Test
{
    // The service is built on these two stores; a test that needs fresh state replaces all three
    // together.
    std::shared_ptr<FakeKeychainStore> current = std::make_shared<FakeKeychainStore>();
    std::shared_ptr<FakeKeychainStore> legacy = std::make_shared<FakeKeychainStore>();
    std::shared_ptr<DeviceEnrollmentService> service = std::make_shared<DeviceEnrollmentService>(current, legacy);

    // Awaits the task and returns the EnrollmentError it throws. A task that finishes normally is
    // recorded as a test failure.
    EnrollmentError enrollmentFailure(QCoro::Task<QByteArray> task)
    {
        try {
            await(std::move(task));
        } catch (const EnrollmentError &error) {
            return error;
        }
        ADD_FAILURE() << "no enrolment error";
        return EnrollmentError::signingFailed();
    }
};

TEST_F(DeviceEnrollmentServiceTest, RecordMigration)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> currentItem;
        std::optional<QByteArray> legacyItem;
        std::optional<Step> legacyRefuses;
        std::optional<Step> currentRefuses;
        std::optional<QString> loaded;
        std::optional<QByteArray> currentAfter;
        std::optional<QByteArray> legacyAfter;
    };
    const QByteArray notUtf8("\xff\xfe", 2);
    // A record only in legacy is written to current and deleted from legacy. When both exist,
    // current's value wins and legacy's copy is deleted. Any refused step, and a legacy value that
    // is not UTF-8, makes the load return nothing, and each store keeps what it already held. A
    // refused legacy deletion leaves the moved copy in current yet still loads nothing.
    const Case cases[] = {
        { "none", {}, {}, {}, {}, {}, {}, {} },
        { "current only", "inst-1", {}, {}, {}, QStringLiteral("inst-1"), "inst-1", {} },
        { "legacy only moves", {}, "inst-2", {}, {}, QStringLiteral("inst-2"), "inst-2", {} },
        { "both: current wins, legacy goes", "inst-1", "inst-2", {}, {}, QStringLiteral("inst-1"), "inst-1", {} },
        { "both, legacy deletion refused", "inst-1", "inst-2", Step::remove, {}, {}, "inst-1", "inst-2" },
        { "legacy not UTF-8 stays", {}, notUtf8, {}, {}, {}, {}, notUtf8 },
        { "legacy, write refused", {}, "inst-2", {}, Step::write, {}, {}, "inst-2" },
        { "legacy, its deletion refused", {}, "inst-2", Step::remove, {}, {}, "inst-2", "inst-2" },
        { "current read refused", "inst-1", {}, {}, Step::read, {}, "inst-1", {} },
    };
    // Fresh stores and a fresh service per case, since planted items and refusals would otherwise
    // carry over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        current = std::make_shared<FakeKeychainStore>();
        legacy = std::make_shared<FakeKeychainStore>();
        service = std::make_shared<DeviceEnrollmentService>(current, legacy);
        if (c.currentItem)
            current->items[{ recordService, serial }] = *c.currentItem;
        if (c.legacyItem)
            legacy->items[{ recordService, serial }] = *c.legacyItem;
        if (c.legacyRefuses)
            legacy->refuse(*c.legacyRefuses);
        if (c.currentRefuses)
            current->refuse(*c.currentRefuses);

        // Any letter case reads the same items.
        EXPECT_EQ(await(service->loadInstallationRecord(QStringLiteral("c02abc"))), c.loaded);
        // hasActivation follows the load: true exactly when a record was returned.
        EXPECT_EQ(service->hasActivation(serial), c.loaded.has_value());
        EXPECT_EQ(current->item(recordService, serial), c.currentAfter);
        EXPECT_EQ(legacy->item(recordService, serial), c.legacyAfter);
        EXPECT_EQ(legacy->count(Step::write), 0); // the legacy location is never written
    }
}

TEST_F(DeviceEnrollmentServiceTest, SecondLoadReadsTheMovedRecord)
{
    // The first load moves the record. The second succeeds with legacy reads refused, so it must
    // get its value from current.
    legacy->items[{ recordService, serial }] = "inst-2";
    EXPECT_EQ(await(service->loadInstallationRecord(serial)), QStringLiteral("inst-2"));
    legacy->refuse(Step::read);
    EXPECT_EQ(await(service->loadInstallationRecord(serial)), QStringLiteral("inst-2"));
}

TEST_F(DeviceEnrollmentServiceTest, SaveReplacesAndVerifies)
{
    // Saving over stale copies in both stores leaves only the new value in current and sets the
    // activation. The lowercase serial reaches the uppercase items.
    current->items[{ recordService, serial }] = "old";
    legacy->items[{ recordService, serial }] = "older";
    await(service->saveInstallationRecord(QStringLiteral("inst-9"), QStringLiteral("c02abc")));
    EXPECT_EQ(current->item(recordService, serial), QByteArray("inst-9"));
    EXPECT_FALSE(legacy->item(recordService, serial));
    EXPECT_TRUE(service->hasActivation(serial));

    // A read-back that differs is a decode failure; memory is left as it was.
    current->alterReads(recordService, QStringLiteral("C02XYZ"), "other");
    // alterReads makes reads of C02XYZ's record return "other", so the save's read-back does not
    // match what was written.
    try {
        await(service->saveInstallationRecord(QStringLiteral("inst-10"), QStringLiteral("C02XYZ")));
        ADD_FAILURE() << "the save succeeded";
    } catch (const EnrollmentError &error) {
        EXPECT_EQ(error, EnrollmentError::keychain(EnrollmentError::decodeStatus));
    }
    EXPECT_FALSE(service->hasActivation(QStringLiteral("C02XYZ")));
}

TEST_F(DeviceEnrollmentServiceTest, KeyIsCreatedOnceAndMigrated)
{
    // The first call creates a key. The public key is 65 bytes starting 0x04, the uncompressed
    // point form, and the 32-byte private scalar is stored in current. A second call returns the
    // same key, with one key write in all.
    const QByteArray first = await(service->publicKey());
    ASSERT_EQ(first.size(), 65);
    EXPECT_EQ(first.at(0), 0x04);
    ASSERT_EQ(current->item(keyService, keyAccount)->size(), 32);
    EXPECT_EQ(publicKeyOf(*current->item(keyService, keyAccount)), first);
    EXPECT_EQ(await(service->publicKey()), first);
    EXPECT_EQ(current->count(Step::write, keyService), 1);

    // A key left in the legacy location moves to the current one and is used.
    current->items.clear();
    legacy->items[{ keyService, keyAccount }] = scalar(7);
    EXPECT_EQ(await(service->publicKey()), publicKeyOf(scalar(7)));
    EXPECT_EQ(current->item(keyService, keyAccount), scalar(7));
    EXPECT_FALSE(legacy->item(keyService, keyAccount));
}

// Unreadable stored keys (wrong length, zero, not below the group order) are replaced by a new
// key: both key items are deleted first and the new public key differs.
TEST_F(DeviceEnrollmentServiceTest, UnreadableKeyIsReplaced)
{
    const QByteArray order = QByteArray::fromHex("FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551");
    const std::pair<const char *, QByteArray> cases[] = {
        { "31 bytes", scalar(7).left(31) },
        { "33 bytes", scalar(7) + 'x' },
        { "zero", scalar(0) },
        { "the group order", order },
    };
    // Each bad stored key sits beside a valid legacy key, scalar(9). The result is not the legacy
    // key, the legacy item is gone, and current shows one more removal. removals is read per case
    // because the counts accumulate across cases.
    for (const auto &[name, stored] : cases) {
        SCOPED_TRACE(name);
        current->items[{ keyService, keyAccount }] = stored;
        legacy->items[{ keyService, keyAccount }] = scalar(9);
        const int removals = current->count(Step::remove, keyService);
        const QByteArray replaced = await(service->publicKey());
        EXPECT_EQ(replaced.size(), 65);
        EXPECT_NE(replaced, publicKeyOf(scalar(9)));
        EXPECT_EQ(current->item(keyService, keyAccount)->size(), 32);
        EXPECT_EQ(publicKeyOf(*current->item(keyService, keyAccount)), replaced);
        EXPECT_FALSE(legacy->item(keyService, keyAccount));
        EXPECT_EQ(current->count(Step::remove, keyService), removals + 1);
    }
    // n − 1 is the largest valid scalar.
    QByteArray largest = order;
    largest[31] = char(largest.at(31) - 1);
    EXPECT_TRUE(P256SigningKey::fromRawRepresentation(largest));
}

TEST_F(DeviceEnrollmentServiceTest, OverlappingFirstCallsStoreOneKey)
{
    // With the gate closed no store call completes, so all three calls start before any key
    // exists. After opening, all agree on one key with a single write, and the second call's
    // signature verifies under it.
    current->gate.close();
    auto first = service->publicKey();
    auto second = service->signature(QStringLiteral("text"));
    auto third = service->publicKey();
    current->gate.open();
    const QByteArray key = await(std::move(first));
    const QString signature = await(std::move(second));
    EXPECT_EQ(await(std::move(third)), key);
    EXPECT_EQ(current->count(Step::write, keyService), 1);
    // The signature text is unpadded base64url; AbortOnBase64DecodingErrors makes any other
    // character fail the decode.
    const auto der = QByteArray::fromBase64Encoding(
        signature.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(der);
    EXPECT_TRUE(verifyP256Signature(key, "text", *der));
    EXPECT_FALSE(signature.contains(u'+') || signature.contains(u'/') || signature.contains(u'='));
}

TEST_F(DeviceEnrollmentServiceTest, KeychainRefusalsAreThrownAndNoKeyIsMade)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<FakeKeychainStore> store;
        Step step;
        bool legacyKey;
    };
    // The stores are captured from the fixture, so each case refuses a step on the same objects
    // the service uses.
    const Case cases[] = {
        { "current read", current, Step::read, false },
        { "legacy read", legacy, Step::read, false },
        { "current write", current, Step::write, false },
        { "legacy removal after a move", legacy, Step::remove, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        current->items.clear();
        legacy->items.clear();
        if (c.legacyKey)
            legacy->items[{ keyService, keyAccount }] = scalar(3);
        // Refuses the step for key items only, with status 4, which keychain(4) must carry back.
        // allow() below lifts it before the next case.
        c.store->refuse(c.step, keyService, {}, 4);
        EXPECT_EQ(enrollmentFailure(service->publicKey()), EnrollmentError::keychain(4));
        if (!c.legacyKey) {
            EXPECT_FALSE(current->item(keyService, keyAccount));
        }
        c.store->allow();
    }
}

// hasActivation answers from memory: filled by the start-up load, changed at once by a clear,
// whose deletion runs later in the queue.
TEST_F(DeviceEnrollmentServiceTest, ActivationMemory)
{
    // Memory starts empty even with a stored record; only a load fills it.
    current->items[{ recordService, serial }] = "inst-1";
    EXPECT_FALSE(service->hasActivation(serial));
    await(service->loadActivation(QStringLiteral("c02abc")));
    EXPECT_TRUE(service->hasActivation(serial));
    await(service->loadActivation(serial)); // known: no second read
    EXPECT_EQ(current->count(Step::read), 1);

    // lateLoad is queued before the clear. The clear drops the serial from memory at once, while
    // its deletion waits behind the closed gate.
    current->gate.close();
    auto lateLoad = service->loadInstallationRecord(serial); // asked before the clear
    service->clearActivation(QStringLiteral("c02abc"));
    EXPECT_FALSE(service->hasActivation(serial));
    EXPECT_TRUE(current->item(recordService, serial));
    current->gate.open();
    // The late load still returns the record it read but does not mark the serial active again.
    EXPECT_EQ(await(std::move(lateLoad)), QStringLiteral("inst-1"));
    EXPECT_FALSE(service->hasActivation(serial)); // the earlier load does not bring it back
    // Waits for the queued deletion to reach current once the gate is open.
    ASSERT_TRUE(processEventsUntil([&] { return !current->item(recordService, serial); }));
    EXPECT_EQ(legacy->count(Step::remove, recordService), 3); // after each load, then by the clear

    service->clearActivation(QStringLiteral("NOSUCH")); // nothing to delete, nothing reported
    // The clear for an unknown serial still issues a removal on current, its second in this test.
    ASSERT_TRUE(processEventsUntil([&] { return current->count(Step::remove, recordService) == 2; }));
}

} // namespace

namespace {

// An independent verifier: the openssl tool, given the key as a SubjectPublicKeyInfo (a fixed
// 26-byte prefix for P-256, then the point).
int opensslVerify(
    const QTemporaryDir &folder, const QByteArray &publicKey, const QByteArray &der, const QByteArray &text)
{
    // Writes one input into the temporary folder and returns its path for the command line.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray prefix = QByteArray::fromHex("3059301306072a8648ce3d020106082a8648ce3d030107034200");
    EXPECT_EQ(prefix.size(), 26);
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-keyform"), QStringLiteral("DER"),
            QStringLiteral("-verify"), write("key.der", prefix + publicKey), QStringLiteral("-signature"),
            write("signature.der", der), write("text", text) });
    // Returns -1 when the tool does not finish within 10 seconds or does not exit normally,
    // otherwise its exit code: openssl dgst exits 0 for a good signature and 1 for a bad one.
    if (!openssl.waitForFinished(10000) || openssl.exitStatus() != QProcess::NormalExit)
        return -1;
    return openssl.exitCode();
}

TEST_F(DeviceEnrollmentServiceTest, OpenSSLToolVerifiesTheSignature)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "the openssl tool is not installed";
    QTemporaryDir folder;
    // A multi-line text. Changing POST to GET must make verification fail, so the signature covers
    // these exact bytes.
    const QString text = QStringLiteral("v1\nPOST\n/v1/order-lookup\n1765000000\nnonce\nhash");
    const QByteArray publicKey = await(service->publicKey());
    const auto der = QByteArray::fromBase64Encoding(await(service->signature(text)).toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(der);
    EXPECT_EQ(opensslVerify(folder, publicKey, *der, text.toUtf8()), 0);
    EXPECT_EQ(opensslVerify(folder, publicKey, *der, text.toUtf8().replace("POST", "GET")), 1);
}

} // namespace

} // namespace device_enrollment_service_test
