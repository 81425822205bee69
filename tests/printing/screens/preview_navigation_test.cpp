// Page movement, two pages, zoom, the factor with its scroll ranges, keys and wheel: each case a
// list of actions from the first page of a five-page document, then the state they leave.
#include "tests/printing/screens/PreviewTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include "kit/Dialog.h"
#include "kit/services/KeyCodes.h"
#include "kit/services/MessageScript.h"
#include "printing/screens/PageView.h"

using namespace printing;

namespace printing_tests {
namespace {

struct Expected {
    int page;
    bool twoPages, zoom;
    int factor;
    int vMin, vMax, hMin, hMax;
    QString label;
    int beeps;
    int secondView = 0;  // page shown by the second view (0: none)
};

struct NavigationCase {
    const char* name;
    std::function<void(TPreview&)> actions;
    Expected expected;
};

const QString kLabel = QStringLiteral("Número de página:");

TEST_F(PreviewTest, NavigationZoomAndScrolling) {
    kit::NoPrintersScope noPrinters;
    using namespace kit::vk;
    const std::vector<NavigationCase> cases = {
        {"next", [](TPreview& p) { p.NextPage(); }, {2, false, false, 1, 0, 0, 0, 0, kLabel + "2 / 5", 0}},
        {"next then previous",
         [](TPreview& p) { p.NextPage(), p.NextPage(), p.PrevPage(); },
         {2, false, false, 1, 0, 0, 0, 0, kLabel + "2 / 5", 0}},
        {"go to a page",
         [](TPreview& p) { EXPECT_TRUE(p.GoPage(2)); },
         {2, false, false, 1, 0, 0, 0, 0, kLabel + " 2 / 5", 0}},
        {"go beyond the last",
         [](TPreview& p) {
             EXPECT_FALSE(p.GoPage(6));
             EXPECT_FALSE(p.GoPage(0));
         },
         {1, false, false, 1, 0, 0, 0, 0, kLabel + "1 / 5", 2}},
        {"last then first",
         [](TPreview& p) { p.BottomPage(), p.TopPage(); },
         {1, false, false, 1, 0, 0, 0, 0, kLabel + " 1 / 5", 0}},
        {"previous and first on the first page",
         [](TPreview& p) { p.PrevPage(), p.TopPage(); },
         {1, false, false, 1, 0, 0, 0, 0, kLabel + "1 / 5", 2}},
        {"next and last on the last page",
         [](TPreview& p) { p.BottomPage(), p.NextPage(), p.BottomPage(); },
         {5, false, false, 1, 0, 0, 0, 0, kLabel + " 5 / 5", 2}},
        {"the page list",
         [](TPreview& p) { p.oLvw->itemClicked(p.oLvw->item(3)); },
         {4, false, false, 1, 0, 0, 0, 0, kLabel + " 4 / 5", 0}},
        {"two pages on page 3, then next",
         [](TPreview& p) { p.GoPage(3), p.barButtons[5]->trigger(), p.NextPage(); },
         {4, true, false, 1, 0, 0, 0, 0, kLabel + "4 / 5", 0, 5}},
        {"two pages on the last page",
         [](TPreview& p) { p.TwoPages(), p.BottomPage(); },
         {5, true, false, 1, 0, 0, 0, 0, kLabel + " 5 / 5", 0, 0}},
        {"zoom from two pages returns to one",
         [](TPreview& p) { p.TwoPages(), p.Zoom(); },
         {1, false, true, 1, 1, 20, 0, 0, kLabel + "1 / 5", 0}},
        {"two pages from zoom leaves zoom",
         [](TPreview& p) { p.Zoom(), p.TwoPages(); },
         {1, true, false, 1, 0, 0, 0, 0, kLabel + "1 / 5", 0, 2}},
        {"factor 3 while not zoomed zooms in",
         [](TPreview& p) { p.aFactor[2]->trigger(); },
         {1, false, true, 3, 1, 60, 1, 60, kLabel + "1 / 5", 0}},
        {"zooming out puts the factor back to 1",
         [](TPreview& p) { p.aFactor[2]->trigger(), p.Zoom(); },
         {1, false, false, 1, 0, 0, 0, 0, kLabel + "1 / 5", 0}},
        {"the factor box",
         [](TPreview& p) { p.oFactor->setCurrentIndex(4), p.oFactor->activated(4); },
         {1, false, true, 5, 1, 100, 1, 100, kLabel + "1 / 5", 0}},
        {"keys unzoomed",
         [](TPreview& p) { p.CheckKey(Next), p.CheckKey(Next), p.CheckKey(Prior), p.CheckKey(End); },
         {5, false, false, 1, 0, 0, 0, 0, kLabel + " 5 / 5", 0}},
        {"home unzoomed on the first page",
         [](TPreview& p) { p.CheckKey(Home); },
         {1, false, false, 1, 0, 0, 0, 0, kLabel + "1 / 5", 1}},
        {"wheel away shows the previous page",
         [](TPreview& p) { p.GoPage(3), p.CheckMouseWheel(0, 120); },
         {2, false, false, 1, 0, 0, 0, 0, kLabel + "2 / 5", 0}},
        {"wheel towards shows the next page",
         [](TPreview& p) { p.CheckMouseWheel(0, -120); },
         {2, false, false, 1, 0, 0, 0, 0, kLabel + "2 / 5", 0}},
        {"wheel away with the middle button: first page",
         [](TPreview& p) { p.GoPage(3), p.CheckMouseWheel(16, 120); },
         {1, false, false, 1, 0, 0, 0, 0, kLabel + " 1 / 5", 0}},
        {"wheel towards with the middle button: last page",
         [](TPreview& p) { p.CheckMouseWheel(16, -120); },
         {5, false, false, 1, 0, 0, 0, 0, kLabel + " 5 / 5", 0}},
    };
    for (const NavigationCase& c : cases) {
        int beeps = 0;
        inPreview(document(5), [&](TPreview& preview) {
            kit::MessageScript script;
            c.actions(preview);
            beeps = script.beeps();
            const Expected& e = c.expected;
            EXPECT_EQ(preview.nPage, e.page) << c.name;
            EXPECT_EQ(preview.lTwoPages, e.twoPages) << c.name;
            EXPECT_EQ(preview.lZoom, e.zoom) << c.name;
            EXPECT_EQ(preview.nZFactor, e.factor) << c.name;
            EXPECT_EQ(preview.oMeta1->factor(), e.zoom ? e.factor : 1) << c.name;
            EXPECT_EQ(preview.vScrollBar->minimum(), e.vMin) << c.name;
            EXPECT_EQ(preview.vScrollBar->maximum(), e.vMax) << c.name;
            EXPECT_EQ(preview.hScrollBar->minimum(), e.hMin) << c.name;
            EXPECT_EQ(preview.hScrollBar->maximum(), e.hMax) << c.name;
            EXPECT_EQ(preview.oPage->text(), e.label) << c.name;
            EXPECT_EQ(preview.oMeta1->page(), preview.oDevice.pageFiles()[e.page - 1]) << c.name;
            EXPECT_EQ(preview.oMeta2->isHidden(), !e.twoPages) << c.name;
            const QString second = e.secondView ? preview.oDevice.pageFiles()[e.secondView - 1] : QString();
            if (e.twoPages) {
                EXPECT_EQ(preview.oMeta2->page(), second) << c.name;
            }
            EXPECT_EQ(preview.oMenuTwoPages->isEnabled(), !e.twoPages) << c.name;
            EXPECT_EQ(preview.oMenuOnePage->isEnabled(), e.twoPages) << c.name;
            EXPECT_EQ(preview.oMenuZoom->isEnabled(), !e.zoom) << c.name;
            EXPECT_EQ(preview.oMenuUnZoom->isEnabled(), e.zoom) << c.name;
            EXPECT_EQ(preview.barButtons[4]->toolTip(), e.zoom ? "Normal" : "Aumentar") << c.name;
            EXPECT_EQ(preview.barButtons[5]->toolTip(), e.twoPages ? "Una página" : "Dos páginas") << c.name;
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(preview.aFactor[i]->isChecked(), i + 1 == e.factor) << c.name;
        });
        EXPECT_EQ(beeps, c.expected.beeps) << c.name;
    }
}

TEST_F(PreviewTest, ScrollingTheZoomedPage) {
    kit::NoPrintersScope noPrinters;
    using namespace kit::vk;
    inPreview(document(2), [](TPreview& preview) {
        preview.Zoom();
        // Factor 1: no horizontal bar; Left and Right do nothing.
        preview.CheckKey(Right);
        preview.CheckKey(Left);
        EXPECT_EQ(preview.oMeta1->originX(), 0);
        EXPECT_EQ(preview.vScrollBar->value(), 1);
        preview.CheckKey(Down);
        EXPECT_EQ(preview.vScrollBar->value(), 2);
        const int step = preview.oDevice.device().nVertRes / 20;
        EXPECT_DOUBLE_EQ(preview.oMeta1->originY(), double(step) / preview.oDevice.device().nVertRes * 10);
        preview.CheckKey(Next);  // a page step is a tenth of the range
        EXPECT_EQ(preview.vScrollBar->value(), 4);
        preview.CheckMouseWheel(0, 120);
        EXPECT_EQ(preview.vScrollBar->value(), 3);
        preview.CheckMouseWheel(16, -120);
        EXPECT_EQ(preview.vScrollBar->value(), 5);
        preview.VScroll(0, false, 12);  // the thumb
        EXPECT_EQ(preview.vScrollBar->value(), 12);
        preview.CheckKey(End);
        EXPECT_EQ(preview.vScrollBar->value(), 20);
        // INT(nVertRes / 20) pixels per position, the last position 19 steps down.
        EXPECT_DOUBLE_EQ(preview.oMeta1->originY(),
                         double(step * 19) / preview.oDevice.device().nVertRes * 10);
        EXPECT_EQ(preview.oMeta1->originX(), 0);  // an empty horizontal range leaves its origin at 0
        preview.CheckKey(Home);
        EXPECT_EQ(preview.vScrollBar->value(), 1);
        EXPECT_EQ(preview.oMeta1->originY(), 0);
        // The scroll bar moved by the user shows the part that belongs to its position.
        preview.SetFactor(2);
        preview.hScrollBar->setValue(40);
        const int across = preview.oDevice.device().nHorzRes;
        EXPECT_DOUBLE_EQ(preview.oMeta1->originX(), double(across / 40 * 39) / across * 10);
        preview.Zoom();
        EXPECT_EQ(preview.oMeta1->originX(), 0);
        EXPECT_TRUE(preview.vScrollBar->isHidden());
    });
}

TEST_F(PreviewTest, KeysAndWheelReachThePageView) {
    kit::NoPrintersScope noPrinters;
    inPreview(document(3), [](TPreview& preview) {
        QKeyEvent next(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(preview.oMeta1, &next);
        EXPECT_EQ(preview.nPage, 2);
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview.oMeta1, &wheel);
        EXPECT_EQ(preview.nPage, 1);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(preview.oMeta1, &twice);
        EXPECT_TRUE(preview.lZoom);
        EXPECT_TRUE(preview.oLvw->isHidden());
        // Ctrl+P prints: a document of several pages asks for the range first.
        QString title;
        kit::Dialog::setHook([&](kit::Dialog& dialog) {
            kit::Dialog::setHook(nullptr);
            title = dialog.windowTitle();
            dialog.end(false);
        });
        QKeyEvent print(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
        QApplication::sendEvent(preview.oMeta1, &print);
        EXPECT_EQ(title, QStringLiteral("Imprimiendo"));
    });
}

}  // namespace
}  // namespace printing_tests
