#pragma once
// The resource library "QZ.DLL": a Qt binary resource file (rcc --binary) kept in
// the working folder. It holds data only (dialog templates, bitmaps, the icon and
// the cursor) and is registered under ":/qz" when present. Without it every
// lookup answers "missing": no templates, no images, the default cursor.
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

namespace kit {

class ResourceLibrary {
public:
    // Registers the file; answers the handle (0 when absent or not a resource file).
    // A library already registered is unregistered first.
    static quintptr load(const QString& path);
    // Registers "QZ.DLL" from the working folder when it exists.
    static quintptr loadFromWorkingFolder();
    // 0 when no library is registered.
    static quintptr handle();
    // Tests switch bundles; the program never unloads during a run.
    static void unload();

    static bool hasTemplate(const QString& name);
    // The .ui text of a template, empty when missing.
    static QByteArray templateData(const QString& name);
    // Bitmap by resource name ("ACEPTAR"); a null pixmap when missing.
    static QPixmap bitmap(const QString& name);
    // Icon by name ("CALCULADORA"); a null icon when missing.
    static QIcon icon(const QString& name);
    // Cursor by name ("Hand"); nothing when missing (keep the default pointer).
    static std::optional<QCursor> cursor(const QString& name);

    // Resource path of an entry kind ("templates", "bitmaps", ...) found without
    // regard to case; empty when missing.
    static QString findEntry(const QString& folder, const QString& name, const QString& suffix);
};

}  // namespace kit
