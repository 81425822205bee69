#pragma once
// The withholding window on a prepared data folder with the build's resource library loaded and
// the program's screen fonts made; the panel's re-synchronisation is counted. inWindow() opens the
// window on the current records and runs a test's body inside its loop.
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <functional>

#include "kit/AppFonts.h"
#include "kit/Browse.h"
#include "kit/Dialog.h"
#include "kit/DialogDriver.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/MessageScript.h"
#include "printing/ModuleState.h"
#include "printing/screens/WithholdingWindow.h"
#include "runtime/Clock.h"
#include "tests/support/WithholdingData.h"

namespace printing_tests {

class WithholdingScreenTest : public test_support::WithholdingData {
protected:
    void SetUp() override {
        WithholdingData::SetUp();
        unexpectedBoxes_.emplace();
        ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL")), 0u);
        FontNormal = kit::uiFont(14, false);
        FontBold = kit::uiFont(14, true);
        printing::resetModuleState();
        printing::moduleState().payslipListResync = [this] {
            ++resyncs_;
            afterClose_ = test_support::positionOf(test_support::kPayslips);
        };
    }
    void TearDown() override {
        kit::Dialog::setHook(nullptr);
        printing::resetModuleState();
        kit::ResourceLibrary::unload();
        FontNormal.reset();
        FontBold.reset();
        runtime::Clock::reset();
        unexpectedBoxes_.reset();
        WithholdingData::TearDown();
    }

    // Opens the window; inside its loop runs body, then closes the window unless body did.
    // Answers whether the window opened.
    bool inWindow(const std::function<void(kit::Dialog&)>& body) {
        bool opened = false;
        kit::Dialog::setHook([&](kit::Dialog& window) {
            kit::Dialog::setHook(nullptr);
            opened = true;
            window.activateWindow();
            QApplication::setActiveWindow(&window);
            kit::DialogDriver::settle();
            body(window);
            if (window.isVisible() && !window.isClosing()) window.end(false);
        });
        printing::QZIRPF();
        kit::Dialog::setHook(nullptr);
        return opened;
    }

    static QString text(kit::Dialog& window, int id) {
        return qobject_cast<QLabel*>(window.widget(id))->text();
    }
    static QTableView* list(kit::Dialog& window) { return qobject_cast<QTableView*>(window.widget(203)); }
    static QString cell(kit::Dialog& window, int row, int column) {
        return list(window)->model()->index(row, column).data().toString();
    }
    static QStringList row(kit::Dialog& window, int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) cells << cell(window, r, c);
        return cells;
    }
    // Clicks a row of the payslip list, as the user moves in it.
    static void clickRow(kit::Dialog& window, int r) {
        QTableView* view = list(window);
        const QModelIndex index = view->model()->index(r, 1);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    int resyncs_ = 0;
    test_support::TablePosition afterClose_;
    // Under the tests' own scripts: a box no test expected fails the test instead of waiting.
    std::optional<kit::MessageScript> unexpectedBoxes_;
};

}  // namespace printing_tests
