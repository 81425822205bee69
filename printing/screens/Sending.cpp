// Sending the previewed document as a PDF by e-mail and through WhatsApp Web.
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

#include "kit/PagePrinter.h"
#include "kit/services/Clipboard.h"
#include "kit/services/HandOff.h"
#include "kit/services/MessageBox.h"
#include "kit/services/TempFolder.h"
#include "printing/Contacts.h"
#include "printing/OutputFiles.h"
#include "printing/screens/BusyCursor.h"
#include "printing/screens/PageView.h"
#include "printing/screens/Preview.h"
#include "printing/screens/SavingAndSending.h"
#include "runtime/RuntimeError.h"

namespace printing {

namespace {

const QString kInformation = QStringLiteral("Información");

void focusFirstPage(TPreview& preview) {
    if (preview.oMeta1) preview.oMeta1->setFocus();
}

bool nineDigits(const QString& phone) {
    if (phone.size() != 9) return false;
    for (const QChar c : phone)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

QString SavingAndSending::whatsAppAddress() {
    return QStringLiteral("https://web.whatsapp.com");
}

QString SavingAndSending::sendPdf(TPreview& preview) {
    const QStringList& pages = preview.oDevice.pageFiles();
    const QString folder =
        pages.isEmpty() ? kit::privateTempFolder() : QFileInfo(pages.first()).absolutePath();
    const QString name = sendPdfName(folder, preview.oDevice.document(), QDateTime::currentDateTime(),
                                     [this](const QString& file) { return waiting_.count(file) > 0; });
    const BusyCursor busy;
    const std::optional<QString> saved = SaveAs(preview, true, name, false);
    return saved && QFile::exists(*saved) ? *saved : QString();
}

void SavingAndSending::deleteWhenClosed(TPreview& preview, const QString& file) {
    waiting_.insert(file);
    QObject::connect(&preview, &QObject::destroyed, [this, file] { deleteWaitingFile(file); });
}

void SavingAndSending::SendEmail(TPreview& preview) {
    const QString title = preview.oDevice.document();
    const QString pdf = sendPdf(preview);
    if (pdf.isEmpty()) {
        kit::MsgInfo(QStringLiteral("No se ha guardado el PDF a enviar por Email"), kInformation);
        focusFirstPage(preview);
        return;
    }
    // The composer takes the file when the user sends, long after it was started: the PDF stays
    // until the preview closes (or the run ends).
    deleteWhenClosed(preview, pdf);
    const QString address = QZPRVDESTINO(title, sentToWorker(title, preview.pageCount()), true);
    QStringList arguments{QStringLiteral("--subject"), bareFileName(title), QStringLiteral("--attach"), pdf};
    if (plainEmailAddress(address)) arguments << address;
    if (!kit::startDetached(QStringLiteral("xdg-email"), arguments))
        kit::MsgAlert(QStringLiteral("No se ha podido abrir el programa de correo."),
                      QStringLiteral("Alerta"));
    focusFirstPage(preview);
}

void SavingAndSending::SendWhatsApp(TPreview& preview) {
    const QString title = preview.oDevice.document();
    const QString pdf = sendPdf(preview);
    if (pdf.isEmpty()) {
        kit::MsgInfo(QStringLiteral("PDF not saved to send via WhatsApp"), kInformation);
        return;
    }
    const QString phone = QZPRVDESTINO(title, sentToWorker(title, preview.pageCount()), false);
    if (!kit::setClipboardFiles({pdf})) {
        kit::MsgInfo(QStringLiteral("No se pudo copiar el PDF al portapapeles"), kInformation);
        QFile::remove(pdf);
        focusFirstPage(preview);
        return;
    }
    // Only a phone of nine digits goes into the address. No keystroke is sent: the user pastes
    // into the chat, so the box is always shown.
    QString address = whatsAppAddress();
    if (nineDigits(phone)) address += QStringLiteral("/send?phone=34") + phone;
    kit::MsgInfo(QStringLiteral("El fichero PDF se ha copiado al portapapeles.") + runtime::kCrLf +
                     runtime::kCrLf + QStringLiteral("Seleccione un chat en WhatsApp y pulse Ctrl+V") +
                     runtime::kCrLf + QStringLiteral("para pegar el fichero como adjunto."),
                 QStringLiteral("WhatsApp"));
    kit::openAddress(address);
    // Kept for the paste a minute, by a timer of the preview's window; the end of the run deletes
    // it when the window closes first.
    waiting_.insert(pdf);
    if (QMainWindow* window = preview.window()) {
        auto* timer = new QTimer(window);
        timer->setObjectName(QStringLiteral("whatsAppDeletion"));
        timer->setSingleShot(true);
        timer->setInterval(kWhatsAppKeepMs);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, pdf] {
            deleteWaitingFile(pdf);
            timer->deleteLater();
        });
        timer->start();
    }
    focusFirstPage(preview);
}

}  // namespace printing
