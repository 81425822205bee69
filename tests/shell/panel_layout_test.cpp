// The main panel's layout: slot rectangles, the controls placed in them, the
// resize rule, the bands, the buttons with and without the resource library, and the way through
// it with the keyboard.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "PanelFixture.h"
#include "kit/ResourceLibrary.h"
#include "runtime/Database.h"
#include "shell/MainPanel.h"
#include "shell/Nodira.h"

using namespace shell;

namespace {

// Pairs a slot code with the rectangle it must have in a 1000 x 600 client area. The one table is
// checked twice: against what QZPRRECT computes and against the geometry of the controls once the
// panel is built.
struct SlotCase {
    const char* slot;
    QRect rect;  // left, top, width, height
};

// W = 1000, H = 600: L = 400, R = 416, RW = 576, EB = 94, NB = 108.
const SlotCase kSlots1000x600[] = {
    {"TE", {8, 8, 400, 26}},     {"BE", {8, 40, 400, 516}},   {"TT", {416, 8, 576, 26}},
    {"BT", {416, 40, 576, 148}}, {"TN", {416, 228, 576, 26}}, {"BN", {416, 260, 576, 296}},
    {"E1", {8, 560, 94, 28}},    {"E2", {110, 560, 94, 28}},  {"E3", {212, 560, 94, 28}},
    {"E4", {314, 560, 94, 28}},  {"T1", {416, 192, 108, 28}}, {"T2", {532, 192, 108, 28}},
    {"T3", {648, 192, 108, 28}}, {"N1", {416, 560, 108, 28}}, {"N2", {532, 560, 108, 28}},
    {"N3", {648, 560, 108, 28}}, {"N4", {764, 560, 108, 28}}, {"N5", {880, 560, 108, 28}},
};

// The expected numbers follow from margins and gaps of 8: 416 = 8 + 400 + 8, and 576 = 1000 - 416
// - 8. Four employer buttons share 400 with three gaps, (400 - 24) / 4 = 94. Five payslip buttons
// share 576 with four gaps, (576 - 32) / 5 = 108.8, cut to 108, so N5 ends at 988 and not at 992.
TEST(PanelSlots, RectanglesFollowTheClientSize) {
    for (const SlotCase& c : kSlots1000x600) EXPECT_EQ(QZPRRECT(c.slot, 1000, 600), c.rect) << c.slot;
    // Small areas keep the lists' minimum heights; unknown codes get a 10 x 10 box at the origin.
    EXPECT_EQ(QZPRRECT("BE", 500, 100).height(), 60);
    // BN starts at 260 and ends 44 above the bottom edge. A height of 300 would leave 300 - 44 -
    // 260 = -4, so the minimum of 40 takes over.
    EXPECT_EQ(QZPRRECT("BN", 500, 300).height(), 40);
    EXPECT_EQ(QZPRRECT("ZZ", 1000, 600), QRect(0, 0, 10, 10));
    // A known letter with a number outside its row of buttons falls back to the same box as a
    // wholly unknown code.
    EXPECT_EQ(QZPRRECT("E5", 1000, 600), QRect(0, 0, 10, 10));
}

class PanelLayoutTest : public PanelFixture {};

TEST_F(PanelLayoutTest, EveryControlStandsInItsSlotAndFollowsTheResizeRule) {
    prepareFolder();
    buildPanel(1000, 600);
    const QStringList order = {"TE", "TT", "TN", "BE", "BT", "BN", "E1", "E2", "E3",
                               "E4", "T1", "T2", "T3", "N1", "N2", "N3", "N4", "N5"};
    QStringList seenSlots;
    for (const PanelControlEntry& entry : shell::moduleState().PanelControls) seenSlots << entry.slot;
    EXPECT_EQ(seenSlots, order);
    for (const SlotCase& c : kSlots1000x600) EXPECT_EQ(control(c.slot)->geometry(), c.rect) << c.slot;

    // Below 500 x 300 the panel stays as it was; growing again lays it out anew.
    for (const QSize small : {QSize(499, 600), QSize(1000, 299)}) {
        resizeClient(small.width(), small.height());
        EXPECT_EQ(control("BE")->geometry(), QRect(8, 40, 400, 516));
    }
    resizeClient(1200, 700);
    EXPECT_EQ(control("BE")->geometry(), QZPRRECT("BE", 1200, 700));
    EXPECT_EQ(control("N5")->geometry(), QZPRRECT("N5", 1200, 700));
    resizeClient(500, 300);
    EXPECT_EQ(control("BN")->geometry(), QRect(216, 260, 276, 40));
}

TEST_F(PanelLayoutTest, AnEmptyFolderShowsThreeEmptyListsUnderTheirBands) {
    prepareFolder();
    buildPanel();
    EXPECT_EQ(rows(shell::moduleState().EmployerBrowse), 0);
    EXPECT_EQ(rows(shell::moduleState().WorkerBrowse), 0);
    EXPECT_EQ(rows(shell::moduleState().PayslipBrowse), 0);
    EXPECT_EQ(shell::moduleState().EmployerBand->text(), " EMPLEADORES");
    EXPECT_EQ(shell::moduleState().WorkerBand->text(), " TRABAJADORAS de ");
    EXPECT_EQ(shell::moduleState().PayslipBand->text(), " NOMINAS de ");
    EXPECT_EQ(runtime::Database::require("HTRABAJA").scopeTop(), std::optional<QString>("XXXX"));
    EXPECT_EQ(runtime::Database::require("HNOMINA").scopeTop(), std::optional<QString>("XXXXXXXX"));
    const struct {
        kit::Say* band;
        QColor colour;
    } bands[] = {{shell::moduleState().EmployerBand, QColor(31, 78, 140)},
                 {shell::moduleState().WorkerBand, QColor(46, 125, 50)},
                 {shell::moduleState().PayslipBand, QColor(170, 35, 35)}};
    for (const auto& b : bands) {
        EXPECT_EQ(b.band->label()->palette().color(QPalette::Window), b.colour);
        EXPECT_EQ(b.band->label()->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        EXPECT_TRUE(b.band->label()->font().bold());
    }
    // The headers of the three lists, as the user reads them.
    EXPECT_EQ(view(shell::moduleState().EmployerBrowse)->model()->headerData(1, Qt::Horizontal).toString(),
              " * Nombre o razon social");
    EXPECT_EQ(view(shell::moduleState().WorkerBrowse)->model()->headerData(3, Qt::Horizontal).toString(),
              " N. afiliación S.S.");
    EXPECT_EQ(view(shell::moduleState().PayslipBrowse)->model()->headerData(5, Qt::Horizontal).toString(),
              " Líquido");
    EXPECT_EQ(view(shell::moduleState().PayslipBrowse)->columnWidth(3), 130);
}

TEST_F(PanelLayoutTest, WithoutTheLibraryTheButtonsArePlainTextAndWithItTheyCarryTheirBitmaps) {
    const struct {
        const char* slot;
        const char* caption;
    } captions[] = {{"E1", "Nueva"},      {"E2", "Ver/Modif."}, {"E3", "Borrar"}, {"E4", "Salir"},
                    {"T1", "Nueva"},      {"T2", "Ver/Modif."}, {"T3", "Borrar"}, {"N1", "Nueva"},
                    {"N2", "Ver/Modif."}, {"N3", "Borrar"},     {"N4", "Recibo"}, {"N5", "I.R.P.F."}};
    prepareFolder();
    buildPanel();
    for (const auto& c : captions) {
        EXPECT_EQ(button(c.slot)->text(), QString::fromUtf8(c.caption)) << c.slot;
        EXPECT_TRUE(button(c.slot)->icon().isNull()) << c.slot;
    }
    window_.reset();

    shell::moduleState().ResourceLibrary = kit::ResourceLibrary::load(NODIRA_BINARY_DIR "/QZ.DLL");
    ASSERT_NE(shell::moduleState().ResourceLibrary, 0u);
    buildPanel();
    for (const auto& c : captions) {
        EXPECT_EQ(button(c.slot)->text(), " " + QString::fromUtf8(c.caption)) << c.slot;
        EXPECT_FALSE(button(c.slot)->icon().isNull()) << c.slot;
    }
}

// The slot of the control holding the focus ("" when none of the panel's).
QString focusedSlot() {
    for (const PanelControlEntry& entry : shell::moduleState().PanelControls)
        if (entry.control && entry.control == QApplication::focusWidget()) return entry.slot;
    return {};
}

TEST_F(PanelLayoutTest, TabGoesThroughEachListAndItsButtonsAndTheArrowsMoveInTheList) {
    prepareFolder();
    addEmployer("0001", "Benítez");
    addEmployer("0002", "Castro");
    addWorker("0007", "López, Ana", "00020007");
    buildPanel();
    QApplication::setActiveWindow(window_.get());
    QApplication::processEvents();
    ASSERT_EQ(focusedSlot(), "BE");  // where the panel starts
    const QStringList forward = {"E1", "E2", "E3", "E4", "BT", "T1", "T2", "T3",
                                 "BN", "N1", "N2", "N3", "N4", "N5", "BE"};
    QStringList seen;
    for (int i = 0; i < forward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << focusedSlot();
    }
    EXPECT_EQ(seen, forward);
    seen.clear();
    for (int i = 0; i < forward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        seen << focusedSlot();
    }
    QStringList backward(forward.rbegin() + 1, forward.rend());
    backward << "BE";
    EXPECT_EQ(seen, backward);

    // Down in the employer list selects the next employer and the other lists follow it.
    ASSERT_EQ(focusedSlot(), "BE");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusedSlot(), "BE");
    EXPECT_EQ(shell::moduleState().EmployerBrowse->currentRow(), 1);
    EXPECT_EQ(shell::moduleState().WorkerBand->text(), " TRABAJADORAS de 0002 - Castro");
    EXPECT_EQ(rows(shell::moduleState().WorkerBrowse), 1);
}

}  // namespace
