// Files on the system clipboard as the desktop copies them: a URI list and GNOME's copied-files
// list, read back from the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include "kit/ClipboardFiles.h"
#include "kit/services/Clipboard.h"

namespace {

TEST(ClipboardFiles, AUriListAndTheFileManagersCopiedFiles) {
    const QStringList files{"/tmp/nodira/Recibo de salarios - PEÑA_ ANA20250531090507.pdf", "/tmp/b.pdf"};
    const std::unique_ptr<QMimeData> data = kit::clipboardFilesData(files);
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1])}));
    EXPECT_TRUE(data->data("text/uri-list").startsWith("file:///tmp/nodira/Recibo%20de%20salarios"));
    EXPECT_EQ(data->data("x-special/gnome-copied-files"),
              "copy\nfile:///tmp/nodira/Recibo%20de%20salarios%20-%20PE%C3%91A_%20ANA20250531090507.pdf\n"
              "file:///tmp/b.pdf");

    // Through the service, onto the application's clipboard.
    kit::installClipboardFiles();
    EXPECT_TRUE(kit::setClipboardFiles({files[0]}));
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->urls(), QList<QUrl>{QUrl::fromLocalFile(files[0])});
    EXPECT_TRUE(held->hasFormat("x-special/gnome-copied-files"));
    kit::removeClipboardFiles();
}

}  // namespace
