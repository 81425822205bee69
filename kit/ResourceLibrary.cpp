#include "kit/ResourceLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace kit {

namespace {

// Entries sit under the bundle's own prefix "/qz" (see resources/qz.qrc).
const QString kRoot = QStringLiteral("/qz");

struct Registered {
    QString path;  // absolute path of the registered file, empty when none
    quintptr handle = 0;
};

Registered& registered() {
    static Registered r;
    return r;
}

}  // namespace

quintptr ResourceLibrary::load(const QString& path) {
    unload();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(absolute).isFile()) return 0;
    if (!QResource::registerResource(absolute)) return 0;
    static quintptr nextHandle = 0;
    registered() = {absolute, ++nextHandle};
    return registered().handle;
}

quintptr ResourceLibrary::loadFromWorkingFolder() {
    return load(QDir::current().filePath(QStringLiteral("QZ.DLL")));
}

quintptr ResourceLibrary::handle() {
    return registered().handle;
}

void ResourceLibrary::unload() {
    if (registered().handle == 0) return;
    QResource::unregisterResource(registered().path);
    registered() = {};
}

QString ResourceLibrary::findEntry(const QString& folder, const QString& name, const QString& suffix) {
    if (handle() == 0 || name.isEmpty()) return {};
    const QString dir = QStringLiteral(":") + kRoot + QLatin1Char('/') + folder;
    const QString exact = dir + QLatin1Char('/') + name + suffix;
    if (QFile::exists(exact)) return exact;
    // Resource names of the original library are case-insensitive.
    const QString wanted = (name + suffix).toUpper();
    const QStringList entries = QDir(dir).entryList(QDir::Files);
    for (const QString& entry : entries)
        if (entry.toUpper() == wanted) return dir + QLatin1Char('/') + entry;
    return {};
}

bool ResourceLibrary::hasTemplate(const QString& name) {
    return !findEntry(QStringLiteral("templates"), name, QStringLiteral(".ui")).isEmpty();
}

QByteArray ResourceLibrary::templateData(const QString& name) {
    QFile file(findEntry(QStringLiteral("templates"), name, QStringLiteral(".ui")));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QPixmap ResourceLibrary::bitmap(const QString& name) {
    const QString path = findEntry(QStringLiteral("bitmaps"), name, QStringLiteral(".png"));
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QIcon ResourceLibrary::icon(const QString& name) {
    const QString path = findEntry(QStringLiteral("icons"), name, QStringLiteral(".png"));
    return path.isEmpty() ? QIcon() : QIcon(path);
}

std::optional<QCursor> ResourceLibrary::cursor(const QString& name) {
    const QString path = findEntry(QStringLiteral("cursors"), name, QStringLiteral(".png"));
    if (path.isEmpty()) return std::nullopt;
    const QPixmap shape(path);
    if (shape.isNull()) return std::nullopt;
    // The hot spot of a hand pointer is its finger tip, near the top left.
    return QCursor(shape, shape.width() / 4, 0);
}

}  // namespace kit
