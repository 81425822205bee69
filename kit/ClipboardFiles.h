#pragma once
// The system clipboard behind kit::setClipboardFiles (kit/services/Clipboard.h): the files as a
// URI list (what browsers and most programs read) and as GNOME's copied-files list (what the
// desktop's file managers read).
#include <QMimeData>
#include <QStringList>

#include <memory>

namespace kit {

// The clipboard content for the files.
std::unique_ptr<QMimeData> clipboardFilesData(const QStringList& files);

void installClipboardFiles();
void removeClipboardFiles();

}  // namespace kit
