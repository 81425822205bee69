// The list of workers printed from the full-window list's " Listado" through the real kit printer
// and preview: while the preview is open the list and the commands that would close it wait, Esc in
// the preview leaves the list where it is, and the list is as it was when the preview closes.
#include <QTimer>

#include "ListFixture.h"
#include "kit/PagePrinter.h"
#include "kit/services/ErrorHandler.h"
#include "kit/services/MessageScript.h"
#include "kit/services/TempFolder.h"
#include "printing/ModuleState.h"
#include "printing/screens/Preview.h"
#include "runtime/Database.h"

namespace {

using runtime::Database;

const QString kWait = QStringLiteral("Cierre antes la vista previa.");

class WorkerListPrintTest : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        ASSERT_TRUE(pages_.isValid());
        temp_ = std::make_unique<kit::TempFolderOverride>(pages_.path());
        printing::resetModuleState();
        prepareFolder();
        addEmployer("0001", "Abad Ruiz, Pedro");
        for (int n = 1; n <= 6; ++n)
            addWorker(QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')),
                      QStringLiteral("Trabajadora %1").arg(n),
                      QStringLiteral("0001%1").arg(n, 4, 10, QLatin1Char('0')));
        buildPanelWithMenu();
    }
    void TearDown() override {
        kit::setPreviewHook({});
        temp_.reset();
        ListFixture::TearDown();
    }
    // Prints the list from its link, running `body` inside the preview before it is closed.
    void printFromTheList(const std::function<void(printing::TPreview&)>& body) {
        kit::setPreviewHook([&](kit::PagePrinter& job) {
            printing::TPreview preview(job);
            job.preview = &preview;
            QTimer::singleShot(0, &preview, [&] {
                kit::guarded([&] { body(preview); });
                if (!preview.lExit) preview.Close();
            });
            preview.Activate();
        });
        clickLink(QStringLiteral(" Listado"));
        kit::setPreviewHook({});
    }
    QTemporaryDir pages_;
    std::unique_ptr<kit::TempFolderOverride> temp_;
};

TEST_F(WorkerListPrintTest, WhileThePreviewIsOpenTheListAndTheCommandsThatWouldCloseItWait) {
    openWorkers();
    runtime::WorkArea& workers = Database::require("HTRABAJA");
    grid().setFocus();
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    const uint32_t selected = workers.recNo();
    int pages = 0;
    bool listOpenInside = false;
    {
        kit::MessageScript script;
        script.info(QStringLiteral("Tablas por año"), kWait)
            .info(QStringLiteral("Datos de Trabajadoras"), kWait)
            .info(QStringLiteral("Datos de Trabajadoras"), kWait)
            .info(QStringLiteral("Copia de seguridad"), kWait);
        printFromTheList([&](printing::TPreview& preview) {
            pages = preview.pageCount();
            chooseMenu(QStringLiteral("Tablas por &año (tramos, tipos, SMI)"));  // another list
            QTest::keyClick(window_.get(), Qt::Key_Escape);                      // the list's Esc
            clickLink(QStringLiteral(" Salir"));                                 // and its " Salir"
            chooseMenu(QStringLiteral("&Copia de seguridad (zip)..."));          // maintenance mode
            // Esc in the preview is no key of its: the preview and the list under it stay.
            QWidget* view =
                preview.window()->focusWidget() ? preview.window()->focusWidget() : preview.window();
            QTest::keyClick(view, Qt::Key_Escape);
            listOpenInside = list() != nullptr && !preview.lExit;
        });
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(pages, 2);  // five workers a page: the sixth on the second
    EXPECT_TRUE(listOpenInside);
    ASSERT_NE(list(), nullptr);  // the list is still there once the preview has closed
    EXPECT_EQ(workers.recNo(), selected);
    EXPECT_EQ(grid().view()->currentIndex().row(), 2);
    // And now it closes as always.
    clickLink(QStringLiteral(" Salir"));
    EXPECT_EQ(list(), nullptr);
}

}  // namespace
