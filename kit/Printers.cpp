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

bool submitPdf(const QString& printer, const QString& pdfFile, const QString& title) {
    if (noPrinters) return false;
    const QByteArray name = printer.toUtf8(), file = QFile::encodeName(pdfFile), job = title.toUtf8();
    return cupsPrintFile(name.constData(), file.constData(), job.constData(), 0, nullptr) > 0;
}

}  // namespace kit
