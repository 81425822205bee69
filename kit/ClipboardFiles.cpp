#include "kit/ClipboardFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include "kit/services/Clipboard.h"

namespace kit {

namespace {

class SystemClipboard : public ClipboardPresenter {
public:
    bool setFiles(const QStringList& files) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        std::unique_ptr<QMimeData> data = clipboardFilesData(files);
        const QList<QUrl> urls = data->urls();
        clipboard->setMimeData(data.release());  // the clipboard owns it
        const QMimeData* held = clipboard->mimeData();
        return held && held->urls() == urls;
    }
};

SystemClipboard systemClipboard;
ClipboardPresenter* replaced = nullptr;

}  // namespace

std::unique_ptr<QMimeData> clipboardFilesData(const QStringList& files) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QByteArray copied = "copy";
    for (const QString& file : files) {
        const QUrl url = QUrl::fromLocalFile(file);
        urls << url;
        copied += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    return data;
}

void installClipboardFiles() {
    replaced = installClipboardPresenter(&systemClipboard);
}

void removeClipboardFiles() {
    installClipboardPresenter(replaced);
    replaced = nullptr;
}

}  // namespace kit
