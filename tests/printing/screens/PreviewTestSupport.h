#pragma once
// Documents of a few pages for the preview tests, printed through the real kit printer (the
// virtual PDF device unless the private CUPS is up) with the test's body run inside the preview.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <functional>

#include "kit/PagePrinter.h"
#include "kit/Printers.h"
#include "kit/services/ErrorHandler.h"
#include "kit/services/TempFolder.h"
#include "printing/ModuleState.h"
#include "printing/PrintJob.h"
#include "printing/screens/Preview.h"
#include "tests/support/Printers.h"

namespace printing_tests {

// Each page: its number in big letters, a box and a rule.
inline printing::PrintedDocument document(int pages,
                                          kit::PageOrientation orientation = kit::PageOrientation::Portrait,
                                          const QString& title = QStringLiteral("Documento de prueba")) {
    printing::PrintedDocument doc;
    doc.title = title;
    doc.orientation = orientation;
    doc.boldBigFont = true;
    doc.messageTitle = QStringLiteral("Listado");
    for (int n = 1; n <= pages; ++n) {
        printing::PrintPage& page = doc.pages.emplace_back();
        printing::QZRO(page, 'T', 72, 100, 400, 0, QStringLiteral("Pagina %1 de %2").arg(n).arg(pages), 10,
                       'L');
        printing::QZRO(page, 'B', 60, 120, 420, 200, {}, 8, 'L');
        printing::QZRO(page, 'L', 60, 340, 420, 0, {}, 8, 'L');
        printing::QZRO(page, 'T', 72, 360, 400, 0, QStringLiteral("Importe %1").arg(printing::QZRNUM(1234)),
                       8, 'R');
    }
    return doc;
}

// Runs print (which prints a document); inside the preview of its job runs body, then the preview
// is closed unless body closed it. The job's page files go to pageFiles when given.
inline void inPreviewOf(const std::function<void()>& print,
                        const std::function<void(printing::TPreview&)>& body,
                        QStringList* pageFiles = nullptr) {
    kit::setPreviewHook([&](kit::PagePrinter& job) {
        printing::TPreview preview(job);
        job.preview = &preview;
        QTimer::singleShot(0, &preview, [&] {
            kit::guarded([&] { body(preview); });
            if (!preview.lExit) preview.Close();
        });
        if (pageFiles) *pageFiles = job.pageFiles();
        preview.Activate();
    });
    print();
    kit::setPreviewHook({});
    QApplication::processEvents();
}

// The page files of a job are kept in a folder of the test's own.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        temp_ = std::make_unique<kit::TempFolderOverride>(folder_.path());
        printing::resetModuleState();
    }
    void TearDown() override {
        kit::setPreviewHook({});
        QApplication::processEvents();
        temp_.reset();
    }

    // Prints the document; inside its preview runs body, then the preview is closed unless body
    // closed it. Answers whether the job had a device.
    bool inPreview(const printing::PrintedDocument& doc,
                   const std::function<void(printing::TPreview&)>& body) {
        bool printed = false;
        inPreviewOf([&] { printed = printing::printDocument(doc); }, body, &pageFiles_);
        return printed;
    }

    QStringList pageFiles_;
    QTemporaryDir folder_;
    std::unique_ptr<kit::TempFolderOverride> temp_;
};

// A tool's output (pdfinfo, pdftotext), empty when it cannot run.
inline QString toolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace printing_tests
