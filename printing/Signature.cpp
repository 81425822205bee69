#include "printing/Signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "printing/ModuleState.h"
#include "records/NumberChecks.h"

namespace printing {

namespace {

bool onlyDigitsAndCapitals(const QString& text) {
    for (QChar c : text)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z')) return false;
    return true;
}

bool allDigits(QStringView text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The short form of a stored DNI or NIE; empty when the document has none.
QString shortForm(const QString& document) {
    if (document.size() != 10 || !document.back().isLetter()) return {};
    if (document.front() == u'0') return document.mid(1);
    if (QStringLiteral("XYZKLM").contains(document.front()) && document[1] == u'0' &&
        allDigits(QStringView(document).mid(2, 7)))
        return document.front() + document.mid(2, 7) + document.back();
    return {};
}

// The entry of `entries` named `name`, the one spelled exactly so first, else the first found
// without regard to case; empty when none.
QString entryNamed(const QStringList& entries, const QString& name) {
    if (entries.contains(name)) return name;
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    return {};
}

}  // namespace

QString QZFIRMAARCHIVO(const QString& document, const QString& folder) {
    const QString normalised = records::QZNORM(document);
    if (normalised.isEmpty() || folder.isEmpty() || !onlyDigitsAndCapitals(normalised)) return {};
    QStringList names = {normalised};
    if (const QString brief = shortForm(normalised); !brief.isEmpty()) names << brief;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names)
        for (const char* extension : {".bmp", ".jpg", ".png"}) {
            const QString entry = entryNamed(entries, name + QLatin1String(extension));
            if (!entry.isEmpty()) return dir.filePath(entry);
        }
    return {};
}

QString signatureFolder() {
    const QString chosen = moduleState().signatureFolder;
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen;
}

}  // namespace printing
