#include "printing/Signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "printing/ModuleState.h"
#include "records/NumberChecks.h"

namespace printing {

namespace {

bool onlyDigitsAndCapitals(const QString& text) {
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool capital = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        if (!digit && !capital) return false;
    }
    return true;
}

bool allDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

QStringList signatureNames(const QString& document) {
    const QString stored = records::QZNORM(document);
    if (stored.isEmpty() || !onlyDigitsAndCapitals(stored)) return {};
    QStringList names{stored};
    if (stored.size() == 10 && stored.back().isLetter()) {
        if (stored.front() == QLatin1Char('0')) {
            names << stored.mid(1);
        } else if (QStringLiteral("XYZKLM").contains(stored.front()) && stored.at(1) == QLatin1Char('0') &&
                   allDigits(stored.mid(2, 7))) {
            names << stored.left(1) + stored.mid(2, 7) + stored.right(1);
        }
    }
    return names;
}

QString QZFIRMAARCHIVO(const QString& document, const QString& folder) {
    if (folder.isEmpty()) return {};
    const QStringList names = signatureNames(document);
    if (names.isEmpty()) return {};
    // One listing of the folder; a name written in several cases is taken in its exact case
    // first, else in the listing's (sorted) order.
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        for (const char* extension : {".bmp", ".jpg", ".png"}) {
            const QString wanted = name + QLatin1String(extension);
            if (entries.contains(wanted)) return dir.filePath(wanted);
            for (const QString& entry : entries)
                if (entry.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
        }
    }
    return {};
}

QString signatureFolder() {
    const QString chosen = moduleState().signatureFolder;
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen;
}

}  // namespace printing
