#include "kit/Printers.h"

#include <QFile>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace kit {
namespace {
bool noPrinters = false;
}

QStringList installedPrinters() {
    if (noPrinters) return {};
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinterName() {
    if (noPrinters) return {};
    return QPrinterInfo::defaultPrinterName();
}

bool printerInstalled(const QString& name) {
    if (name.isEmpty()) return false;
    return installedPrinters().contains(name);
}

NoPrintersScope::NoPrintersScope() : previous_(noPrinters) {
    noPrinters = true;
}

NoPrintersScope::~NoPrintersScope() {
    noPrinters = previous_;
}

bool NoPrintersScope::active() {
    return noPrinters;
}

bool submitPdf(const QString& printer, const QString& pdfFile, const QString& title, QString* reason) {
    if (noPrinters) {
        if (reason) *reason = QStringLiteral("no hay impresoras");
        return false;
    }
    const QByteArray name = printer.toUtf8(), file = QFile::encodeName(pdfFile), job = title.toUtf8();
    const int id = cupsPrintFile(name.constData(), file.constData(), job.constData(), 0, nullptr);
    if (id > 0) return true;
    if (reason) *reason = QString::fromUtf8(cupsLastErrorString());
    return false;
}

}  // namespace kit
