#include "payroll/InstallJournal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <memory>

#include "datastore/DataPaths.h"
#include "datastore/DiagnosticLog.h"
#include "dbf/FileSeam.h"
#include "kit/services/MessageBox.h"
#include "runtime/Paths.h"
#include "runtime/RuntimeError.h"

namespace payroll {

using runtime::kCrLf;

namespace {

dbf::Env* env() {
    return dbf::Env::current();
}
bool writeFlushed(const QString& file, const QByteArray& bytes) {
    std::unique_ptr<dbf::File> out;
    if (!env()->open(runtime::driverPath(file), dbf::OpenMode::Create, &out).isOk()) return false;
    if (!bytes.isEmpty() && !out->write(0, bytes.constData(), static_cast<size_t>(bytes.size())).isOk())
        return false;
    return out->sync().isOk();
}

bool readWhole(const QString& file, QByteArray* bytes) {
    std::unique_ptr<dbf::File> in;
    uint64_t size = 0;
    if (!env()->open(runtime::driverPath(file), dbf::OpenMode::ReadOnly, &in).isOk() ||
        !in->size(&size).isOk())
        return false;
    bytes->resize(static_cast<qsizetype>(size));
    size_t got = 0;
    if (size > 0 && !in->read(0, bytes->data(), static_cast<size_t>(size), &got).isOk()) return false;
    return got == size;
}

// A data folder on a network share (NFS) or a FUSE file system has no rename that refuses to
// replace: there the move is a link and the old name dropped, which refuses to replace as well.
bool moveNoReplace(const QString& from, const QString& to) {
    return dbf::moveNoReplace(*env(), runtime::driverPath(from), runtime::driverPath(to)).isOk();
}

void removeIfThere(const QString& file) {
    if (datastore::probeFile(file).value_or(true)) (void)env()->remove(runtime::driverPath(file));
}

// The folders whose entries the swap changes: the data folder and every folder
// on the way to each new and backup path (a recovery folder may be new too).
bool syncFolders(const std::vector<JournalEntry>& entries) {
    QStringList folders{QStringLiteral(".")};
    for (const JournalEntry& e : entries) {
        for (const QString& path : {e.newPath, e.backupPath}) {
            QString folder = runtime::fsPath(path);
            // Climbs from the file to its top folder: "RECUPERACION/NOM1/NUEVO.DBF" adds
            // "RECUPERACION/NOM1", then "RECUPERACION".
            while (folder.lastIndexOf(QLatin1Char('/')) > 0) {
                folder.truncate(folder.lastIndexOf(QLatin1Char('/')));
                if (!folders.contains(folder)) folders << folder;
            }
        }
    }
    for (const QString& folder : folders)
        if (!env()->syncDir(folder.toStdString()).isOk()) return false;
    return true;
}

// The folders whose entries a rename between journalled paths changes: the
// data folder and the folder of each new and backup path. Their own parents
// were made durable when the staged files were (flushStaged), before the
// journal existed.
bool syncParentFolders(const std::vector<JournalEntry>& entries) {
    QStringList folders{QStringLiteral(".")};
    for (const JournalEntry& e : entries) {
        for (const QString& path : {e.newPath, e.backupPath}) {
            QString folder = runtime::fsPath(path);
            const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0) continue;
            folder.truncate(slash);
            if (!folders.contains(folder)) folders << folder;
        }
    }
    for (const QString& folder : folders)
        if (!env()->syncDir(folder.toStdString()).isOk()) return false;
    return true;
}

bool flushStaged(const std::vector<JournalEntry>& entries) {
    for (const JournalEntry& e : entries) {
        std::unique_ptr<dbf::File> file;
        if (!env()->open(runtime::driverPath(e.newPath), dbf::OpenMode::ReadWrite, &file).isOk() ||
            !file->sync().isOk())
            return false;
    }
    return syncFolders(entries);
}

// Writes a small file under its temporary name, flushes it and renames it into
// place; it exists under its own name only once it is whole on disk.
bool publishFlushed(const QString& file, const QByteArray& bytes) {
    const QString temp = temporaryName(file);
    if (!writeFlushed(temp, bytes) || !moveNoReplace(temp, file)) {
        removeIfThere(temp);
        return false;
    }
    if (!env()->syncDir(".").isOk()) {
        (void)env()->remove(runtime::driverPath(file));
        return false;
    }
    return true;
}

bool swapEntries(const JournalKind& kind, const std::vector<JournalEntry>& entries) {
    for (const JournalEntry& e : entries) {
        bool live = e.liveExisted;
        if (!kind.swapFollowsFlag) {
            const std::optional<bool> there = datastore::probeFile(e.liveName);
            if (!there) return false;
            live = *there;
        }
        if (live && !moveNoReplace(e.liveName, e.backupPath)) return false;
        if (!moveNoReplace(e.newPath, e.liveName)) return false;
    }
    return syncParentFolders(entries);
}

std::optional<bool> committed(const JournalKind& kind) {
    const std::optional<bool> there = datastore::probeFile(kind.markFile);
    if (!there || !*there) return there;
    QByteArray content;
    if (!readWhole(kind.markFile, &content)) return std::nullopt;
    if (content.endsWith('\x1A')) content.chop(1);
    return content == kCommitText;
}

// One entry of the recovery. False on a failed rename, a live file that must
// exist and does not, or a seam that cannot tell.
bool recoverEntry(const JournalEntry& e, bool isCommitted) {
    const std::optional<bool> live = datastore::probeFile(e.liveName);
    if (!live) return false;
    if (isCommitted) return *live;
    const QString setAside = e.newPath + QString::fromLatin1(kSetAsideSuffix);
    const std::optional<bool> backup = datastore::probeFile(e.backupPath);
    if (!backup) return false;
    bool liveNow = *live;
    if (*backup) {
        if (liveNow && !moveNoReplace(e.liveName, setAside)) return false;
        if (!moveNoReplace(e.backupPath, e.liveName)) return false;
        liveNow = true;
    } else if (!e.liveExisted && liveNow) {
        if (!moveNoReplace(e.liveName, setAside)) return false;
        liveNow = false;
    }
    return !e.liveExisted || liveNow;
}

QString liveNames(const std::vector<JournalEntry>& entries) {
    QStringList names;
    for (const JournalEntry& e : entries) names << e.liveName;
    return names.join(QStringLiteral(", "));
}

}  // namespace

QByteArray encodeJournal(const std::vector<JournalEntry>& entries) {
    QJsonArray list;
    for (const JournalEntry& e : entries)
        list.append(QJsonArray{e.liveName, e.newPath, e.backupPath, e.liveExisted});
    return QJsonDocument(QJsonArray{QString::fromLatin1(kJournalState), list}).toJson(QJsonDocument::Compact);
}

// A wrong count or type anywhere rejects the whole journal, so the recovery does not act on part
// of a list. An empty list does decode; installUnderJournal refuses it separately.
std::optional<std::vector<JournalEntry>> decodeJournal(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    const QJsonArray top = doc.array();
    if (top.size() != 2 || !top[0].isString() || top[0].toString() != QString::fromLatin1(kJournalState) ||
        !top[1].isArray())
        return std::nullopt;
    std::vector<JournalEntry> entries;
    for (const QJsonValue& value : top[1].toArray()) {
        if (!value.isArray()) return std::nullopt;
        const QJsonArray a = value.toArray();
        if (a.size() != 4 || !a[0].isString() || !a[1].isString() || !a[2].isString() || !a[3].isBool())
            return std::nullopt;
        // A new or backup path that contains ".." or a colon, as a drive letter does, makes the
        // journal invalid.
        JournalEntry e{a[0].toString(), a[1].toString(), a[2].toString(), a[3].toBool()};
        for (const QString& path : {e.newPath, e.backupPath})
            if (path.contains(QStringLiteral("..")) || path.contains(QLatin1Char(':'))) return std::nullopt;
        entries.push_back(e);
    }
    return entries;
}

QString temporaryName(const QString& file) {
    return file + QStringLiteral(".TMP");
}

bool installUnderJournal(const JournalKind& kind, const std::vector<JournalEntry>& entries,
                         RecoveryResult* recovery) {
    RecoveryResult local;
    RecoveryResult& result = recovery ? *recovery : local;
    result = RecoveryResult{RecoveryOutcome::NoJournal, {}};
    const std::optional<bool> journal = datastore::probeFile(kind.journalFile);
    const std::optional<bool> mark = datastore::probeFile(kind.markFile);
    if (!journal || *journal || !mark || *mark) return false;
    // A journal the recovery would refuse is never written.
    const std::optional<std::vector<JournalEntry>> readBack = decodeJournal(encodeJournal(entries));
    if (entries.empty() || !readBack || *readBack != entries || !kind.entriesValid(entries)) return false;
    if (!flushStaged(entries)) return false;
    if (!publishFlushed(kind.journalFile, encodeJournal(entries))) {
        // A journal that could not be taken back is processed like any other:
        // nothing was renamed yet, so the recovery finds the old files.
        if (datastore::probeFile(kind.journalFile).value_or(true)) result = recoverJournal(kind);
        return false;
    }

    const bool swapped = swapEntries(kind, entries) && publishFlushed(kind.markFile, QByteArray(kCommitText));
    result = recoverJournal(kind);
    return swapped && result.outcome == RecoveryOutcome::RolledForward;
}

RecoveryResult recoverJournal(const JournalKind& kind) {
    RecoveryResult result;
    // A temporary journal or mark is what a crash left while it was written:
    // it never took effect.
    removeIfThere(temporaryName(kind.journalFile));
    removeIfThere(temporaryName(kind.markFile));

    const std::optional<bool> journal = datastore::probeFile(kind.journalFile);
    if (!journal) return result;
    if (!*journal) {
        const std::optional<bool> mark = datastore::probeFile(kind.markFile);
        if (!mark) return result;
        if (*mark && !env()->remove(runtime::driverPath(kind.markFile)).isOk()) return result;
        result.outcome = RecoveryOutcome::NoJournal;
        return result;
    }

    QByteArray text;
    if (!readWhole(kind.journalFile, &text)) return result;
    const std::optional<std::vector<JournalEntry>> entries = decodeJournal(text);
    if (!entries || !kind.entriesValid(*entries)) {
        result.outcome = RecoveryOutcome::Malformed;
        return result;
    }
    result.entries = *entries;
    const std::optional<bool> isCommitted = committed(kind);
    if (!isCommitted) return result;
    for (const JournalEntry& e : *entries)
        if (!recoverEntry(e, *isCommitted)) return result;
    // The renames must be on disk before the journal that explains them goes,
    // and the journal's deletion before the mark's. Rolling forward renames
    // nothing: the mark exists only once the swap's renames were on disk.
    if ((!*isCommitted && !syncParentFolders(*entries)) ||
        !env()->remove(runtime::driverPath(kind.journalFile)).isOk() || !env()->syncDir(".").isOk())
        return result;
    const std::optional<bool> mark = datastore::probeFile(kind.markFile);
    if (!mark || (*mark && !env()->remove(runtime::driverPath(kind.markFile)).isOk())) return result;

    const QString names = liveNames(*entries);
    if (*isCommitted) {
        result.outcome = RecoveryOutcome::RolledForward;
        datastore::QZLOG(QStringLiteral("Diario ") + kind.journalFile +
                         QStringLiteral(" confirmado: instalación completada (") + names +
                         QStringLiteral(")."));
    } else {
        result.outcome = RecoveryOutcome::RolledBack;
        datastore::QZLOG(
            QStringLiteral("Diario ") + kind.journalFile +
            QStringLiteral(" sin confirmar: instalación deshecha, quedan los ficheros anteriores (") + names +
            QStringLiteral(")."));
    }
    return result;
}

QString recoveryStopText(const JournalKind& kind, const RecoveryResult& result) {
    const QString tail = QStringLiteral("Revise los ficheros antes de abrir de nuevo.");
    if (result.outcome == RecoveryOutcome::Malformed)
        return QStringLiteral("El diario ") + kind.journalFile +
               QStringLiteral(" no es válido y no se ha aplicado.") + kCrLf +
               QStringLiteral("Se conservan el diario, ") + kind.markFile +
               QStringLiteral(" si existe, y la carpeta RECUPERACION.") + kCrLf + tail;
    QString text = QStringLiteral("No se pudo completar ni deshacer la instalación del diario ") +
                   kind.journalFile + QStringLiteral(".") + kCrLf;
    // No entries means the failure came before the journal was decoded, so there are no file names
    // to list.
    if (result.entries.empty()) {
        text += QStringLiteral("Se conservan el diario, ") + kind.markFile +
                QStringLiteral(" si existe, y la carpeta RECUPERACION.") + kCrLf;
    } else {
        text += QStringLiteral("Se conservan el diario y los ficheros:") + kCrLf;
        for (const JournalEntry& e : result.entries)
            text +=
                e.liveName + QStringLiteral(", ") + e.newPath + QStringLiteral(", ") + e.backupPath + kCrLf;
    }
    return text + tail;
}

bool recoverAtStartup(const JournalKind& kind) {
    const RecoveryResult result = recoverJournal(kind);
    if (result.succeeded()) return true;
    kit::MsgStop(recoveryStopText(kind, result), QStringLiteral("Error"));
    return false;
}

}  // namespace payroll
