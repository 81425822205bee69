#include "backup/SiblingFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <string>

#include "backup/ModuleState.h"
#include "runtime/Cp1252.h"
#include "runtime/FolderFiles.h"

namespace backup {
namespace {

const QString kFolderFile = QStringLiteral("RUTAVL.TXT");
constexpr char kEndOfFile = '\x1A';
constexpr qsizetype kLongestLine = 200;

// The folder text a "RUTAVL.TXT" holds, by the reading rules above.
QString folderText(QByteArray bytes) {
    if (bytes.endsWith(kEndOfFile)) bytes.chop(1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            bytes.truncate(i);
            break;
        }
    }
    return runtime::fromCp1252(std::string_view(bytes.constData(), size_t(bytes.size())))
        .left(kLongestLine)
        .trimmed();
}

}  // namespace

void QZLEERUTA() {
    QFile file(kFolderFile);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString folder = folderText(file.readAll());
    if (!folder.isEmpty()) moduleState().SiblingDataFolder = folder;
}

QString QZRUTA() {
    QString folder = moduleState().SiblingDataFolder.trimmed();
    while (folder.endsWith(u'\\') || folder.endsWith(u'/')) folder.chop(1);
    return folder + u'\\';
}

void storeSiblingFolder(const QString& typed) {
    QString folder = typed.trimmed();
    // A Linux path typed with its final "/" is kept as typed.
    if (!folder.isEmpty() && !folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += u'\\';
    moduleState().SiblingDataFolder = folder;
    std::string bytes;
    if (!runtime::toCp1252(folder, &bytes)) return;  // the edit takes only what the file can hold
    bytes += kEndOfFile;
    QSaveFile file(kFolderFile);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(bytes.data(), qint64(bytes.size()));
    file.commit();
}

QString siblingFsPath(const QString& stored) {
    QString path = stored;
    path.replace(u'\\', u'/');
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) path.remove(0, 2);
    return path;
}

std::optional<QString> findSiblingFile(const QString& fsFolder, const QString& name) {
    return runtime::findFileWithoutCase(fsFolder, name);
}

}  // namespace backup
