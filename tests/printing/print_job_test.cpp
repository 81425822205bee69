// The print job of a document on the recording printer, and the refusal of the commands that
// must wait for the preview.
#include "printing/PrintJob.h"

#include <gtest/gtest.h>

#include "kit/services/MessageScript.h"
#include "kit/services/RecordingPrinter.h"
#include "printing/ModuleState.h"
#include "printing/PreviewGuard.h"
#include "tests/support/Printers.h"

using namespace printing;

namespace {

PrintedDocument twoPageList() {
    PrintedDocument document;
    document.title = QStringLiteral("Listado de trabajadoras");
    document.orientation = kit::PageOrientation::Landscape;
    document.boldBigFont = true;
    document.messageTitle = QStringLiteral("Listado");
    QZRO(document.pages.emplace_back(), 'L', 0, 0, 72, 0, {}, 8, 'L');
    QZRO(document.pages.emplace_back(), 'B', 0, 0, 72, 72, {}, 8, 'L');
    return document;
}

TEST(PrintJob, RunsTheStepsInOrderAndWaitsForThePreview) {
    kit::RecordingPrinter printer;
    QStringList seenAtPreview;
    printer.onEnd([&](kit::PrintJob& job) {
        seenAtPreview = printer.calls();
        EXPECT_EQ(job.device().nHorzRes, 6816);  // landscape: the device's axes swapped
    });
    EXPECT_TRUE(printDocument(twoPageList()));
    const QStringList expected = {"start Listado de trabajadoras",
                                  "paper 9",
                                  "orientation 2",
                                  "font Arial 67",
                                  "font Arial 83 bold",
                                  "pen 8",
                                  "startPage",
                                  "line 0 0 501 0 /8",
                                  "endPage",
                                  "startPage",
                                  "box 0 0 501 498 /8",
                                  "endPage",
                                  "end"};
    EXPECT_EQ(printer.calls(), expected);
    EXPECT_EQ(seenAtPreview, expected.mid(0, expected.size() - 1));
}

TEST(PrintJob, WithoutADeviceShowsTheStopBoxAndDrawsNothing) {
    kit::RecordingPrinter printer;
    printer.setNoDevice(true);
    kit::MessageScript script;
    script.stop(
        QStringLiteral("Listado"),
        QStringLiteral(
            "No se ha podido abrir el dispositivo para la vista previa. Revise la impresora instalada."));
    EXPECT_FALSE(printDocument(twoPageList()));
    EXPECT_EQ(printer.calls(), (QStringList{"start Listado de trabajadoras", "end"}));
}

TEST(PrintJob, FontsFollowTheDevicesResolution) {
    kit::RecordingPrinter printer;
    kit::PrinterDevice device;
    device.nLogPixelsX = device.nLogPixelsY = 300;
    device.nHorzRes = 2480, device.nVertRes = 3508, device.nHorzSize = 210, device.nVertSize = 297;
    printer.setDevice(device);
    PrintedDocument receipt = twoPageList();
    receipt.orientation = kit::PageOrientation::Portrait;
    receipt.boldBigFont = false;
    printDocument(receipt);
    EXPECT_EQ(printer.calls("font"), (QStringList{"font Arial 33", "font Arial 42"}));
    EXPECT_EQ(printer.calls("pen"), QStringList{"pen 4"});
    EXPECT_EQ(pointsToDevicePixels(8, 96), 11);
}

TEST(PreviewGuard, RefusesWithTheCommandsTitleOnlyWhileAPreviewIsOpen) {
    resetModuleState();
    {
        kit::MessageScript script;  // nothing shown
        EXPECT_FALSE(previewOpen());
        EXPECT_FALSE(refusedWhilePreviewOpen(QStringLiteral("Copia de seguridad")));
    }
    {
        OpenPreviewScope outer;
        OpenPreviewScope inner;
        kit::MessageScript script;
        script.info(QStringLiteral("Copia de seguridad"), QStringLiteral("Cierre antes la vista previa."));
        EXPECT_TRUE(refusedWhilePreviewOpen(QStringLiteral("Copia de seguridad")));
    }
    EXPECT_FALSE(previewOpen());
}

}  // namespace
