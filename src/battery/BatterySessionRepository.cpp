#include "battery/BatterySessionRepository.h"

#include "battery/BatteryMonitorReport.h"
#include "battery/BatteryStateFile.h"
#include "battery/BatteryStateJournal.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace velmorant {

namespace {

const Log batterySessionRepositoryLog("BatteryRepository");

const CodingOptions fileCoding { DateForm::iso8601 };
// Far above any history this application writes; a larger file is not ours.
constexpr qint64 maxStateBytes = 64 * 1024 * 1024;
// Far above the journal's limit plus one entry.
constexpr qint64 maxJournalBytes = 16 * 1024 * 1024;

// The layout written by earlier versions: finished checks only, with their own health keys.
struct LegacyBatteryHealthReading
{
    Date capturedAt;
    std::optional<int> healthPercent;
    std::optional<int> rawMaximumCapacityMAh;
    std::optional<int> designCapacityMAh;
};

struct LegacyBatteryCheckRecord
{
    Uuid id;
    Date startedAt;
    std::optional<Date> completedAt;
    std::optional<Date> quotaConsumedAt;
    Date phaseStartedAt;
    LegacyBatteryHealthReading startingHealth;
    std::optional<LegacyBatteryHealthReading> endingHealth;
    std::vector<QString> interruptionNotes;
};

struct LegacyBatteryStoredState
{
    std::vector<LegacyBatteryCheckRecord> checkHistory;
    std::optional<QUrl> lastMonitorReportURL;
    std::optional<Date> lastMonitorCompletedAt;
};

// Read-only: the earlier layout is never written.
[[maybe_unused]] void toJson(JsonWriter &, const LegacyBatteryHealthReading &) { }
[[maybe_unused]] void toJson(JsonWriter &, const LegacyBatteryCheckRecord &) { }

void fromJson(const JsonReader &in, LegacyBatteryHealthReading &out)
{
    out.capturedAt = in.required<Date>(u"capturedAt");
    out.healthPercent = in.optional<int>(u"healthPercent");
    out.rawMaximumCapacityMAh = in.optional<int>(u"rawMaximumCapacityMAh");
    out.designCapacityMAh = in.optional<int>(u"designCapacityMAh");
}

void fromJson(const JsonReader &in, LegacyBatteryCheckRecord &out)
{
    out.id = in.required<Uuid>(u"id");
    out.startedAt = in.required<Date>(u"startedAt");
    out.completedAt = in.optional<Date>(u"completedAt");
    out.quotaConsumedAt = in.optional<Date>(u"quotaConsumedAt");
    out.phaseStartedAt = in.required<Date>(u"phaseStartedAt");
    out.startingHealth = in.required<LegacyBatteryHealthReading>(u"startingHealth");
    out.endingHealth = in.optional<LegacyBatteryHealthReading>(u"endingHealth");
    out.interruptionNotes = in.required<std::vector<QString>>(u"interruptionNotes");
}

LegacyBatteryStoredState decodeLegacy(const QJsonValue &root)
{
    if (!root.isObject())
        json::typeMismatch(QStringLiteral("a keyed object"), root, QString());
    const QJsonObject object = root.toObject();
    const JsonReader in(object, fileCoding);
    LegacyBatteryStoredState state;
    state.checkHistory = in.required<std::vector<LegacyBatteryCheckRecord>>(u"checkHistory");
    state.lastMonitorReportURL = in.optional<QUrl>(u"lastMonitorReportURL");
    state.lastMonitorCompletedAt = in.optional<Date>(u"lastMonitorCompletedAt");
    return state;
}

BatteryHealthReading migrate(const LegacyBatteryHealthReading &legacy)
{
    return { legacy.capturedAt, legacy.healthPercent, legacy.rawMaximumCapacityMAh, legacy.designCapacityMAh,
        std::nullopt };
}

BatteryStoredState migrateLegacyBatteryState(const LegacyBatteryStoredState &legacy)
{
    BatteryStoredState state = BatteryStoredState::empty();
    for (const auto &old : legacy.checkHistory) {
        if (!old.completedAt || !old.endingHealth)
            continue;
        BatteryCheckRecord record;
        record.id = old.id;
        record.createdAt = old.startedAt;
        record.startedAt = old.startedAt;
        record.completedAt = old.completedAt;
        record.quotaConsumedAt = old.quotaConsumedAt;
        record.phase = BatteryCheckPhase::complete;
        record.phaseStartedAt = old.phaseStartedAt;
        record.startingHealth = migrate(old.startingHealth);
        record.endingHealth = migrate(*old.endingHealth);
        record.interruptionNotes = old.interruptionNotes;
        record.interruptionNotes.push_back(QStringLiteral("Migrated from the earlier guided-check format."));
        state.checkHistory.push_back(std::move(record));
    }
    state.lastMonitorReportURL = legacy.lastMonitorReportURL;
    state.lastMonitorCompletedAt = legacy.lastMonitorCompletedAt;
    return state;
}

// Report locations come back from a file anyone with the user's rights could edit; only our own
// reports may be opened, revealed or exported from them.
void dropForeignReportLocations(BatteryStoredState &state, const QString &reportsFolder)
{
    for (std::optional<QUrl> *location : { &state.lastMonitorReportURL, &state.lastIncompleteMonitorReportURL }) {
        if (*location && !BatterySessionRepository::isReportLocation(**location, reportsFolder)) {
            batterySessionRepositoryLog.info(
                QStringLiteral("Ignored a stored report location outside the reports folder: ")
                + Log::priv((*location)->toString()));
            location->reset();
        }
    }
}

// An unreadable history is moved aside whole before the next save could replace the only copy of
// long-kept checks; a history from a newer version stays there untouched.
void keepUnreadableHistory(const QString &statePath, const QString &reason)
{
    try {
        const QString kept = AppPaths::keepUnreadable(statePath);
        batterySessionRepositoryLog.error(
            QStringLiteral("The battery history could not be read (%1); kept as %2, starting with an empty "
                           "history.")
                .arg(reason, QFileInfo(kept).fileName()));
    } catch (const Error &error) {
        batterySessionRepositoryLog.error(
            QStringLiteral("The battery history could not be read (%1) nor kept aside (%2); starting with an "
                           "empty history.")
                .arg(reason, Log::priv(error.localizedDescription())));
    }
}

// A journal is kept aside like the history: whatever it holds stays for inspection, and the
// history loads without it.
void keepUnreadableJournal(const QString &journalPath, const QString &reason)
{
    try {
        const QString kept = AppPaths::keepUnreadable(journalPath);
        batterySessionRepositoryLog.error(QStringLiteral("The battery journal could not be used (%1); kept as %2.")
                                              .arg(reason, QFileInfo(kept).fileName()));
    } catch (const Error &error) {
        batterySessionRepositoryLog.error(
            QStringLiteral("The battery journal could not be used (%1) nor kept aside (%2).")
                .arg(reason, Log::priv(error.localizedDescription())));
    }
}

} // namespace

// What the repository knows of its files. Touched only by jobs on the worker.
struct BatterySessionRepository::Files
{
    QString statePath;
    QString journalPath;
    QString reportsPath;
    // The digest of the bytes of this repository's last rewrite of the state file; a rewrite with
    // the same bytes and no journal skips the write.
    std::optional<QByteArray> stateDigest;
    // The state the file and the journal hold together, once this repository saved it.
    std::optional<BatteryStoredState> saved;
    // The length of the journal's whole lines while a journal of ours is on disk.
    std::optional<qint64> journalLength;

    BatteryStoredState load();
    void save(BatteryStoredState state);
    void rewrite(BatteryStoredState state);
    void append(const QByteArray &change);
    void removeJournal();
    BatteryStoredState withJournal(BatteryStoredState state, const QByteArray &stateBytes);
};

BatteryStoredState BatterySessionRepository::Files::load()
{
    // Whatever is on disk now (or was moved aside below) is no longer known to hold what was saved.
    saved.reset();
    stateDigest.reset();
    journalLength.reset();
    const auto orphanJournal = [this](const QString &reason) {
        if (AppPaths::entryKind(journalPath) == AppPaths::EntryKind::regularFile)
            keepUnreadableJournal(journalPath, reason);
    };
    QByteArray bytes;
    try {
        bytes = AppPaths::readFile(statePath, maxStateBytes);
    } catch (const AppPaths::ReadError &error) {
        switch (error.reason()) {
        case AppPaths::ReadError::Reason::missing:
            batterySessionRepositoryLog.info(QStringLiteral("No existing battery state was available to load"));
            orphanJournal(QStringLiteral("there is no history beside it"));
            break;
        case AppPaths::ReadError::Reason::notRegularFile:
            // Nothing to keep; the next save puts a file in its place.
            if (AppPaths::firstNotice(statePath))
                batterySessionRepositoryLog.error(
                    QStringLiteral("The battery history is not a regular file; starting with an empty "
                                   "history."));
            orphanJournal(QStringLiteral("there is no history beside it"));
            break;
        case AppPaths::ReadError::Reason::tooLarge:
            keepUnreadableHistory(statePath, QStringLiteral("larger than %1 bytes").arg(maxStateBytes));
            orphanJournal(QStringLiteral("the history beside it could not be read"));
            break;
        case AppPaths::ReadError::Reason::failed:
            keepUnreadableHistory(statePath, QStringLiteral("it could not be read"));
            orphanJournal(QStringLiteral("the history beside it could not be read"));
            break;
        }
        return BatteryStoredState::empty();
    }
    try {
        BatteryStoredState state = withJournal(decodeState(bytes), bytes);
        dropForeignReportLocations(state, reportsPath);
        return state;
    } catch (const DecodingError &error) {
        const QString where = error.path().isEmpty() ? QString() : QStringLiteral(" at %1").arg(error.path());
        keepUnreadableHistory(
            statePath, QStringLiteral("decoding failed%1: %2").arg(where, Log::priv(error.description())));
        orphanJournal(QStringLiteral("the history beside it could not be read"));
        return BatteryStoredState::empty();
    }
}

BatteryStoredState BatterySessionRepository::Files::withJournal(BatteryStoredState state, const QByteArray &stateBytes)
{
    QByteArray journal;
    try {
        journal = AppPaths::readFile(journalPath, maxJournalBytes);
    } catch (const AppPaths::ReadError &error) {
        switch (error.reason()) {
        case AppPaths::ReadError::Reason::missing:
            break;
        case AppPaths::ReadError::Reason::notRegularFile:
            // Nothing to keep; the next rewrite of the history removes it.
            if (AppPaths::firstNotice(journalPath))
                batterySessionRepositoryLog.error(
                    QStringLiteral("The battery journal is not a regular file; it is ignored."));
            break;
        case AppPaths::ReadError::Reason::tooLarge:
            keepUnreadableJournal(journalPath, QStringLiteral("larger than %1 bytes").arg(maxJournalBytes));
            break;
        case AppPaths::ReadError::Reason::failed:
            keepUnreadableJournal(journalPath, QStringLiteral("it could not be read"));
            break;
        }
        return state;
    }
    BatteryStateJournal::Replay replay = BatteryStateJournal::replay(std::move(state), stateBytes, journal);
    switch (replay.outcome) {
    case BatteryStateJournal::Replay::Outcome::replayed:
        if (replay.tornTail)
            batterySessionRepositoryLog.info(
                QStringLiteral("The battery journal ended in an incomplete entry, which was ignored."));
        // Removed, torn end and all, when the first save rewrites the history.
        journalLength = replay.wholeBytes;
        break;
    case BatteryStateJournal::Replay::Outcome::folded:
        journalLength = replay.wholeBytes;
        break;
    case BatteryStateJournal::Replay::Outcome::unreadable:
        keepUnreadableJournal(journalPath, replay.reason);
        break;
    }
    return std::move(replay.state);
}

void BatterySessionRepository::Files::save(BatteryStoredState state)
{
    if (saved) {
        const std::optional<QByteArray> change = BatteryStateJournal::entry(*saved, state);
        if (change && change->isEmpty())
            return;
        if (change && journalLength.value_or(0) + change->size() <= journalLimitBytes) {
            try {
                append(*change);
                saved = std::move(state);
                return;
            } catch (const Error &error) {
                batterySessionRepositoryLog.warning(
                    QStringLiteral("Could not append to the battery journal (%1); rewriting the history.")
                        .arg(error.localizedDescription()));
            }
        }
    }
    rewrite(std::move(state));
}

void BatterySessionRepository::Files::append(const QByteArray &change)
{
    if (!journalLength) {
        // Created whole, so a journal always starts with its header.
        const QByteArray bytes = BatteryStateJournal::header(*stateDigest, *saved) + change;
        AppPaths::writeFileAtomically(journalPath, bytes);
        journalLength = bytes.size();
        return;
    }
    AppPaths::appendToFile(journalPath, *journalLength, change, true);
    *journalLength += change.size();
}

void BatterySessionRepository::Files::rewrite(BatteryStoredState state)
{
    // Rewrites are rare (the cycles between them append), so nothing of the text is kept for the next.
    const QByteArray bytes = batteryStateFileText(state);
    const QByteArray digest = BatteryStateJournal::digest(bytes);
    if (stateDigest == digest && !journalLength) {
        saved = std::move(state);
        return;
    }
    saved.reset();
    if (journalLength) {
        // Should the process stop between replacing the file and removing the journal, the journal
        // says it is already in the file. Without this line such a journal would be kept aside at
        // the next launch; nothing would be lost.
        const QByteArray closing = BatteryStateJournal::closing(digest);
        try {
            AppPaths::appendToFile(journalPath, *journalLength, closing, false);
            *journalLength += closing.size();
        } catch (const Error &) {
        }
    }
    stateDigest.reset();
    AppPaths::ensureFolder(QFileInfo(statePath).path());
    AppPaths::writeFileAtomically(statePath, bytes);
    stateDigest = digest;
    removeJournal();
    saved = std::move(state);
}

void BatterySessionRepository::Files::removeJournal()
{
    const int error = ::unlink(QFile::encodeName(journalPath).constData()) == 0 ? 0 : errno;
    // One left behind ends with its closing line when that could be written, and then reads as
    // already folded in at the next launch.
    if (error != 0 && error != ENOENT && AppPaths::firstNotice(journalPath))
        batterySessionRepositoryLog.error(QStringLiteral("Could not remove the battery journal: %1")
                                              .arg(QString::fromLocal8Bit(std::strerror(error))));
    journalLength.reset();
}

QString BatterySessionRepository::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + QLatin1String(AppPaths::bundleIdentifier) + QStringLiteral("/Battery");
}

BatterySessionRepository::BatterySessionRepository(QString directory, std::shared_ptr<Clock> clock, QTimeZone zone)
    : m_statePath(QDir(directory).filePath(QStringLiteral("battery-state-v1.json")))
    , m_journalPath(QDir(directory).filePath(QStringLiteral("battery-state-v1.journal")))
    , m_reportsPath(QDir(directory).filePath(QStringLiteral("Reports")))
    , m_clock(std::move(clock))
    , m_zone(std::move(zone))
    , m_files(std::make_shared<Files>())
    , m_worker(std::make_unique<SerialWorker>())
{
    m_files->statePath = m_statePath;
    m_files->journalPath = m_journalPath;
    m_files->reportsPath = m_reportsPath;
}

BatterySessionRepository::~BatterySessionRepository()
{
    // The journal is folded into the history before the worker, which finishes its queue, goes.
    m_worker->post([files = m_files] {
        if (!files->journalLength || !files->saved)
            return;
        try {
            files->rewrite(*files->saved);
        } catch (const Error &error) {
            batterySessionRepositoryLog.error(
                QStringLiteral("Could not persist battery state: ") + error.localizedDescription());
        }
    });
}

QByteArray BatterySessionRepository::encodeState(const BatteryStoredState &state)
{
    return batteryStateFileText(state);
}

BatteryStoredState BatterySessionRepository::decodeState(const QByteArray &bytes)
{
    const QJsonValue root = parseJson(bytes);
    // Only the earlier layout lacks a version. A file with one is read in the current layout
    // alone: a newer file the earlier reader happened to accept would lose what it does not know.
    if (root.isObject() && !root.toObject().contains(QLatin1String("version")))
        return migrateLegacyBatteryState(decodeLegacy(root));
    BatteryStoredState state = decodeJsonValue<BatteryStoredState>(root, fileCoding);
    if (state.version != 2)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
            QStringLiteral("Version %1 is not a layout this version reads.").arg(state.version),
            QStringLiteral("version"));
    return state;
}

QString BatterySessionRepository::reportFileName(const BatteryMonitorSession &session, Date now, const QTimeZone &zone)
{
    const QDateTime stamp = session.completedAt.value_or(now).toDateTime().toTimeZone(zone);
    const QString suffix = session.phase == BatteryMonitorPhase::complete ? QString() : QStringLiteral("-Incomplete");
    return QStringLiteral("Velmorant-Battery-Report-") + stamp.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + suffix
        + QStringLiteral(".txt");
}

bool BatterySessionRepository::isReportLocation(const QUrl &location, const QString &reportsFolder)
{
    static const QRegularExpression reportName(
        QStringLiteral(R"(^Velmorant-Battery-Report-\d{4}-\d{2}-\d{2}-\d{4}(-Incomplete)?\.txt$)"));
    if (!location.isLocalFile())
        return false;
    const QFileInfo file(location.toLocalFile());
    return reportName.match(file.fileName()).hasMatch() && file.isFile()
        && AppPaths::isInside(file.filePath(), reportsFolder);
}

QCoro::Task<BatteryStoredState> BatterySessionRepository::load()
{
    // Jobs are named first: g++ 12 mishandles temporaries inside a co_await expression.
    auto job = [files = m_files] { return files->load(); };
    co_return co_await m_worker->run(std::move(job));
}

QCoro::Task<void> BatterySessionRepository::save(BatteryStoredState state)
{
    auto job = [files = m_files, state = std::move(state)]() mutable {
        try {
            files->save(std::move(state));
        } catch (const Error &error) {
            batterySessionRepositoryLog.error(
                QStringLiteral("Could not persist battery state: ") + error.localizedDescription());
        }
    };
    co_await m_worker->run(std::move(job));
}

QCoro::Task<QUrl> BatterySessionRepository::exportReport(BatteryMonitorSession session, DeviceProfile profile)
{
    const QString reportsPath = m_reportsPath;
    const QTimeZone zone = m_zone;
    const Date now = m_clock->now();
    auto job = [reportsPath, zone, now, session = std::move(session), profile = std::move(profile)] {
        AppPaths::ensureFolder(reportsPath);
        const QString path = QDir(reportsPath).filePath(reportFileName(session, now, zone));
        AppPaths::writeFileAtomically(path, BatteryMonitorReport::text(session, profile, now, zone).toUtf8());
        return QUrl::fromLocalFile(path);
    };
    co_return co_await m_worker->run(std::move(job));
}

} // namespace velmorant
