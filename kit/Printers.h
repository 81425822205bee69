#pragma once
// The printers of the system (CUPS queues, by name) and the hand-over of a finished PDF to one of
// them. Tests point CUPS at a private instance with CUPS_SERVER, or pretend no printer is there.
#include <QString>
#include <QStringList>

namespace kit {

// The installed printers' names, in the order CUPS lists them; none while a NoPrintersScope lives.
QStringList installedPrinters();
// The default printer's name; empty when there is none.
QString defaultPrinterName();
// True when a printer of that name is installed.
bool printerInstalled(const QString& name);

// While alive, the system has no printer as far as the program can tell (tests of the stand-in).
class NoPrintersScope {
public:
    NoPrintersScope();
    ~NoPrintersScope();
    NoPrintersScope(const NoPrintersScope&) = delete;
    NoPrintersScope& operator=(const NoPrintersScope&) = delete;
    static bool active();

private:
    bool previous_;
};

// Sends a PDF file to the printer's queue under a job title; false when CUPS did not take it.
bool submitPdf(const QString& printer, const QString& pdfFile, const QString& title);

}  // namespace kit
