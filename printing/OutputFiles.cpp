#include "printing/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>

namespace printing {

QString fileNameOf(const QString& title) {
    QString out = title;
    out.remove(QLatin1Char('.'));
    for (QChar& c : out) {
        const bool kept = c.isLetter() || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!kept) c = QLatin1Char('_');
    }
    return out;
}

QString bareFileName(const QString& title) {
    const qsizetype backslash = title.lastIndexOf(QLatin1Char('\\'));
    if (backslash >= 0) return title.mid(backslash + 1);
    const qsizetype colon = title.indexOf(QLatin1Char(':'));
    if (colon >= 0) return title.mid(colon + 1);
    return title;
}

QString sendPdfName(const QString& folder, const QString& title, const QDateTime& now,
                    const std::function<bool(const QString&)>& taken) {
    const QString stem = QDir(folder).filePath(fileNameOf(bareFileName(title)) +
                                               now.toString(QStringLiteral("yyyyMMddHHmmss")));
    QString name = stem + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(name) || (taken && taken(name)); ++n)
        name = stem + QStringLiteral("-%1.pdf").arg(n);
    return name;
}

QString withListedExtension(const QString& chosen, const QStringList& extensions) {
    if (extensions.isEmpty()) return chosen;
    const QString suffix = QFileInfo(chosen).suffix();
    if (!suffix.isEmpty() && extensions.contains(suffix, Qt::CaseInsensitive)) return chosen;
    return chosen + QLatin1Char('.') + extensions.first();
}

QString imagePageName(const QString& path, int n) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString number = QString::number(n);
    if (suffix.isEmpty()) return path + number;
    return path.left(path.size() - suffix.size() - 1) + number + QLatin1Char('.') + suffix;
}

bool plainEmailAddress(const QString& address) {
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([A-Za-z0-9._%+][A-Za-z0-9._%+-]*@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+)")));
    return plain.match(address).hasMatch();
}

StagedFile::StagedFile(const QString& finalPath) : final_(finalPath) {
    const QFileInfo info(finalPath);
    QTemporaryFile file(
        info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    file.setAutoRemove(false);
    if (file.open()) temporary_ = file.fileName();
}

StagedFile::~StagedFile() {
    if (!committed_ && ok()) QFile::remove(temporary_);
}

bool StagedFile::commit() {
    if (!ok() || committed_) return false;
    // The new file gets the old one's permissions, or those of a file the user saves.
    const QFileInfo old(final_);
    QFile::setPermissions(temporary_, old.exists() && old.isFile()
                                          ? old.permissions()
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(final_).constData()) != 0)
        return false;
    committed_ = true;
    return true;
}

}  // namespace printing
