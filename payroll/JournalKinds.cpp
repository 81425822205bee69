#include "payroll/JournalKinds.h"

#include <QSet>
#include <QStringList>

namespace payroll {

namespace {

// Serves comparison only, the entry keeps its own spelling: "recuperacion/nom7/nuevo.dbf" is
// compared as "RECUPERACION\NOM7\NUEVO.DBF".
QString normalised(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p.toUpper();
}

// The dot stays in the result, so ".DBF" can be appended straight to "NUEVO".
QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// "RECUPERACION\NOM<id>\<file>": the folder id and file, or false.
bool splitBatchPath(const QString& path, QString* folder, QString* file) {
    // Empty parts are kept by the split, so a doubled "\" gives a fourth part and a trailing one
    // gives an empty file; both are refused.
    const QStringList parts = normalised(path).split(QLatin1Char('\\'));
    if (parts.size() != 3 || parts[0] != QStringLiteral("RECUPERACION") || parts[1].size() <= 3 ||
        !parts[1].startsWith(QStringLiteral("NOM")) || parts[2].isEmpty())
        return false;
    *folder = parts[1];
    *file = parts[2];
    return true;
}

// Unlike the batch form, any depth of subfolder passes; the bare prefix does not.
bool insideRecovery(const QString& path) {
    const QString prefix = QStringLiteral("RECUPERACION\\");
    const QString p = normalised(path);
    return p.startsWith(prefix) && p.size() > prefix.size();
}

bool pathsDiffer(const JournalEntry& e) {
    return normalised(e.newPath) != normalised(e.backupPath);
}

}  // namespace

// Order counts: the entry at index 0 must be the DBF and the one at index 1 the CDX.
bool batchEntriesValid(const std::vector<JournalEntry>& entries) {
    static const QStringList names = {QStringLiteral("HNOMINA.DBF"), QStringLiteral("HNOMINA.CDX")};
    if (entries.size() != 2) return false;
    QString firstFolder;
    for (size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& e = entries[i];
        if (e.liveName != names[static_cast<qsizetype>(i)]) return false;
        QString newFolder, newFile, backupFolder, backupFile;
        if (!splitBatchPath(e.newPath, &newFolder, &newFile) ||
            !splitBatchPath(e.backupPath, &backupFolder, &backupFile))
            return false;
        // A split that succeeded never leaves the folder empty, so only the first entry sets the
        // reference.
        if (firstFolder.isEmpty()) firstFolder = newFolder;
        const QString ext = extensionOf(e.liveName);
        if (newFolder != firstFolder || backupFolder != firstFolder ||
            newFile != QStringLiteral("NUEVO") + ext || backupFile != QStringLiteral("ORIGINAL") + ext)
            return false;
    }
    return true;
}

bool restoreEntriesValid(const std::vector<JournalEntry>& entries) {
    static const QSet<QString> allowed = {
        QStringLiteral("HEMPRESA.DBF"), QStringLiteral("HEMPRESA.CDX"), QStringLiteral("HTRABAJA.DBF"),
        QStringLiteral("HTRABAJA.CDX"), QStringLiteral("HNOMINA.DBF"),  QStringLiteral("HNOMINA.CDX"),
        QStringLiteral("HTABLAS.DBF"),  QStringLiteral("HTABLAS.CDX"),  QStringLiteral("HNOTAS.DBF")};
    // Without repeats, nine entries are the whole allowed set and eight leave one name out.
    if (entries.size() != 2 && entries.size() != 8 && entries.size() != 9) return false;
    if (entries.size() == 2 && (entries[0].liveName != QStringLiteral("HNOMINA.DBF") ||
                                entries[1].liveName != QStringLiteral("HNOMINA.CDX")))
        return false;
    QSet<QString> seen;
    for (const JournalEntry& e : entries) {
        if (!allowed.contains(e.liveName) || seen.contains(e.liveName)) return false;
        seen.insert(e.liveName);
        if (!insideRecovery(e.newPath) || !insideRecovery(e.backupPath) || !pathsDiffer(e)) return false;
    }
    return true;
}

const JournalKind& batchJournalKind() {
    static const JournalKind kind{QStringLiteral("QZ_NOM_LOTE.JSON"), QStringLiteral("QZ_NOM_LOTE.OK"), false,
                                  batchEntriesValid};
    return kind;
}

const JournalKind& restoreJournalKind() {
    // True makes the swap rely on liveExisted, which the batch kind leaves to a look at the file.
    static const JournalKind kind{QStringLiteral("QZ_RESTAURA.JSON"), QStringLiteral("QZ_RESTAURA.OK"), true,
                                  restoreEntriesValid};
    return kind;
}

}  // namespace payroll
