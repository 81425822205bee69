#pragma once
// The preview's saving and sending over the receipt of the fixture payslip or a document of a few
// pages, printed on the virtual PDF device, with the boxes, choosers, hand-offs and clipboard
// scripted; the files are read back with poppler and Info-ZIP, and with LibreOffice when installed.
#include <QFileInfo>
#include <QTemporaryDir>

#include "kit/services/Choosers.h"
#include "kit/services/Clipboard.h"
#include "kit/services/HandOff.h"
#include "kit/services/MessageScript.h"
#include "kit/services/OfficeConversion.h"
#include "printing/Receipt.h"
#include "printing/screens/SavingAndSending.h"
#include "tests/printing/ReceiptFixture.h"
#include "tests/printing/screens/PreviewTestSupport.h"

namespace printing_tests {

class SavingTest : public receipt_fixture::ReceiptData {
protected:
    void SetUp() override {
        receipt_fixture::ReceiptData::SetUp();
        ASSERT_TRUE(temp_.isValid());
        tempOverride_ = std::make_unique<kit::TempFolderOverride>(temp_.path());
        printing::installSavingAndSending();
    }
    void TearDown() override {
        printing::savingAndSending().deleteWaitingFiles();
        kit::setPreviewHook({});
        QApplication::processEvents();
        tempOverride_.reset();
        receipt_fixture::ReceiptData::TearDown();
    }

    // The receipt of the fixture payslip, with body run in its preview.
    void inReceiptPreview(const std::function<void(printing::TPreview&)>& body) {
        addReceipt();
        inPreviewOf([] { printing::QZRECIBO(); }, body, &pageFiles_);
    }
    void inDocumentPreview(const printing::PrintedDocument& doc,
                           const std::function<void(printing::TPreview&)>& body) {
        inPreviewOf([&] { printing::printDocument(doc); }, body, &pageFiles_);
    }
    // A file in the working (data) folder.
    QString dataFile(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QStringList sendPdfs() const {
        return QDir(temp_.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    kit::NoPrintersScope noPrinters_;
    QTemporaryDir temp_;
    std::unique_ptr<kit::TempFolderOverride> tempOverride_;
    QStringList pageFiles_;
};

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A part of a zip package, through Info-ZIP.
inline QString zipPart(const QString& zip, const QString& part) {
    return toolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, part});
}

inline QStringList zipParts(const QString& zip) {
    return toolOutput(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}).split('\n', Qt::SkipEmptyParts);
}

// The value of a pdfinfo line ("Pages", "Page size", "Page rot").
inline QString pdfInfo(const QString& pdf, const QString& key) {
    for (const QString& line : toolOutput(QStringLiteral("pdfinfo"), {pdf}).split('\n'))
        if (line.startsWith(key + QLatin1Char(':'))) return line.mid(key.size() + 1).trimmed();
    return {};
}

}  // namespace printing_tests
