// Browses over an in-memory array and over a scoped source standing for a table
// cursor: rows, colours, the change callback, go-to-row, search, frozen columns, the keyboard.
#include "kit/Browse.h"
#include "kit/Dialog.h"
#include "kit/DialogDriver.h"
#include "kit/controls/Button.h"
#include "kit/controls/Get.h"
#include "kit/services/MessageScript.h"
#include "tests/kit/DialogHook.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using kit::Browse;
using kit::RowColors;

namespace {

// A table in key order with a scope on the key's first letter, counting the cells
// it is asked for and where its record pointer stands.
class ScopedTable : public kit::BrowseSource {
public:
    ScopedTable(int records, QChar scope) {
        for (int recno = 1; recno <= records; ++recno) {
            const QChar letter(u'A' + (recno % 3));
            keys_.push_back(
                {QString(letter) + QStringLiteral("%1").arg(recno, 6, 10, QLatin1Char('0')), recno});
        }
        std::sort(keys_.begin(), keys_.end());
        for (const auto& key : keys_)
            if (key.first.startsWith(scope)) inScope_.push_back(key);
    }
    int rowCount() const override { return int(inScope_.size()); }
    QString cell(int row, int column) const override {
        askedRows.insert(row);
        const auto& key = inScope_[size_t(row)];
        return column == 0 ? key.first : QString::number(key.second);
    }
    qint64 recordId(int row) const override { return inScope_[size_t(row)].second; }
    void goTo(int row) override { recno = inScope_[size_t(row)].second; }
    int seek(const QString& prefix) const override {
        for (size_t row = 0; row < inScope_.size(); ++row)
            if (inScope_[row].first >= prefix) return int(row);
        return rowCount() - 1;
    }
    void dropFirst() { inScope_.erase(inScope_.begin()); }

    // Mutable because cell() is const. The set is ordered, so its last element is the highest row
    // asked for.
    mutable std::set<int> askedRows;
    int recno = 0;

private:
    std::vector<std::pair<QString, int>> keys_, inScope_;
};

// The tests declare the source before this host, so the dialog and its browse are destroyed while
// the source still exists.
struct BrowseDialog {
    kit::DialogPtr dialog = kit::Dialog::inCode(QStringLiteral("Lista"), QSize(400, 300));
};

QColor background(Browse& browse, int row) {
    return browse.view()
        ->model()
        ->data(browse.view()->model()->index(row, 0), Qt::BackgroundRole)
        .value<QColor>();
}

}  // namespace

TEST(BrowseTest, ArraySourceRowsColoursAndChangeCallback) {
    std::vector<QStringList> rows = {{QStringLiteral("100,00"), QStringLiteral("+")},
                                     {QStringLiteral("20,00"), QStringLiteral("=")},
                                     {QStringLiteral("5,00"), QStringLiteral("+")}};
    kit::ArraySource source(rows);
    BrowseDialog host;
    Browse& browse = Browse::create(*host.dialog, {0, 0, 400, 300}, source, 212);
    browse.setColumns(
        {{QStringLiteral("valor"), 120, Qt::AlignRight | Qt::AlignVCenter}, {QStringLiteral(" "), 30}});
    const QColor total(200, 255, 125), other(255, 255, 200);
    browse.setRowColors([&](int row) {
        return RowColors{Qt::black, rows[size_t(row)][1] == QLatin1String("=") ? total : other};
    });
    browse.setCurrentRowColors({Qt::white, Qt::blue}, {Qt::black, Qt::gray});
    int changes = 0;
    browse.onChange([&] { ++changes; });

    EXPECT_EQ(browse.rowCount(), 3);
    EXPECT_EQ(browse.view()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("valor"));
    EXPECT_EQ(browse.view()->columnWidth(0), 120);
    browse.goBottom();    // runs the callback
    browse.goTop(false);  // does not
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(browse.currentRow(), 0);
    EXPECT_EQ(background(browse, 1), total);
    EXPECT_EQ(background(browse, 2), other);
    EXPECT_EQ(background(browse, 0), QColor(Qt::gray));  // current row, no focus

    rows.push_back({QStringLiteral("125,00"), QStringLiteral("=")});
    browse.refresh();
    EXPECT_EQ(browse.rowCount(), 4);
    EXPECT_EQ(browse.currentRow(), 0);
    EXPECT_EQ(changes, 1);  // a refresh is not a move

    // A current row without colours of its own while unfocused keeps the row's.
    browse.setCurrentRowColors({Qt::white, Qt::blue}, {});
    browse.goToRow(1, false);
    EXPECT_EQ(background(browse, 1), total);
    EXPECT_EQ(browse.colorsOf(1).text, QColor(Qt::black));
}

TEST(BrowseTest, ScopedSourceMovesTheRecordAndPaintsOnlyVisibleRows) {
    // 30000 records over three letters leave 10000 in scope 'B'.
    ScopedTable table(30000, u'B');
    BrowseDialog host;
    Browse& browse = Browse::create(*host.dialog, {0, 0, 400, 300}, table, 203);
    browse.setColumns({{QStringLiteral("Clave"), 150}, {QStringLiteral("Registro"), 80}});
    browse.setRowHeight(20).setHeaderHeight(30);
    browse.setRowColors([](int row) {
        return RowColors{{}, row % 2 ? QColor(Qt::white) : QColor(228, 238, 250)};
    });
    browse.setCurrentRowColors({Qt::white, QColor(0, 84, 147)}, {Qt::black, QColor(190, 190, 190)});
    std::vector<int> recnos;
    // Reading table.recno inside the callback checks the order of steps: the source must have been
    // moved to the new row before the callback runs.
    browse.onChange([&] { recnos.push_back(table.recno); });
    QColor focusedColour, unfocusedColour;
    // Focus and key presses need a running window, so this body runs inside run(). The hook must
    // exist before run() is called, since that call blocks until end().
    kit_tests::HookOnce hook([&](kit::Dialog& running) {
        browse.view()->setFocus();
        kit::DialogDriver::settle();
        browse.goTop();
        QTest::keyClick(browse.view(), Qt::Key_Down);
        QTest::keyClick(browse.view(), Qt::Key_Down);
        focusedColour = background(browse, browse.currentRow());
        browse.view()->clearFocus();
        unfocusedColour = background(browse, browse.currentRow());
        running.end(false);
    });
    host.dialog->run();

    EXPECT_EQ(browse.rowCount(), 10000);  // the records of scope "B"
    // goTop() and the two Down keys make three moves, on records 1, 4 and 7. A mismatch stops the
    // test here, as the lines below index into the vector.
    ASSERT_EQ(recnos.size(), 3u);
    EXPECT_EQ(recnos[0], browse.view()->model()->index(0, 1).data().toInt());
    EXPECT_EQ(recnos[2], table.recordId(2));
    EXPECT_EQ(focusedColour, QColor(0, 84, 147));
    EXPECT_EQ(unfocusedColour, QColor(190, 190, 190));
    // The current row is 2, so rows 4 and 5 show the plain even and odd colours.
    EXPECT_EQ(background(browse, 5), QColor(Qt::white));
    EXPECT_EQ(background(browse, 4), QColor(228, 238, 250));
    ASSERT_FALSE(table.askedRows.empty());
    // 300 pixels less a 30 pixel header leave 270, or about 14 rows of 20 pixels; 40 leaves room
    // to spare and is still far below 10000.
    EXPECT_LT(*table.askedRows.rbegin(), 40);  // only what fits on screen was read

    // A refresh keeps the current record where it moved to.
    const qint64 current = browse.currentRecord();
    // The current record is 7 on row 2. With record 1 gone it sits on row 1, so refresh() has to
    // find it by id; keeping the row number would land on record 10.
    table.dropFirst();
    browse.refresh();
    EXPECT_EQ(browse.currentRecord(), current);
    EXPECT_EQ(browse.currentRow(), 1);
}

TEST(BrowseTest, SearchBoxHeaderClickDoubleClickAndFrozenColumns) {
    ScopedTable table(300, u'A');
    BrowseDialog host;
    Browse& browse = Browse::create(*host.dialog, {0, 30, 400, 270}, table);
    browse.setColumns({{QStringLiteral("Clave*"), 150}, {QStringLiteral("Registro"), 300}});
    // The dialog is the parent and deletes the line edit.
    auto* search = new QLineEdit(host.dialog.get());
    browse.attachSearch(search);
    std::vector<int> headerClicks;
    int doubleClicks = 0;
    browse.onHeaderClick([&](int column) { headerClicks.push_back(column); });
    browse.onDoubleClick([&] { ++doubleClicks; });
    browse.setDividers(Qt::black).setFrozenColumns(1);

    // setText() emits textChanged but not textEdited, so the search has to follow text set by the
    // program too. Record 150 is a multiple of 3 and thus in scope 'A', on row 49.
    search->setText(QStringLiteral("A000150"));
    EXPECT_EQ(browse.view()->model()->index(browse.currentRow(), 0).data().toString(),
              QStringLiteral("A000150"));
    // Emitting the view's signals directly tests the handlers without a shown window or mouse
    // positions.
    emit browse.view()->horizontalHeader()->sectionClicked(0);
    emit browse.view()->doubleClicked(browse.view()->model()->index(3, 0));
    EXPECT_EQ(headerClicks, (std::vector<int>{0}));
    EXPECT_EQ(doubleClicks, 1);
    ASSERT_NE(browse.frozenView(), nullptr);
    EXPECT_FALSE(browse.frozenView()->isColumnHidden(0));
    EXPECT_TRUE(browse.frozenView()->isColumnHidden(1));
    // The frozen view is as wide as column 0 alone; the hidden 300 pixel column adds nothing.
    EXPECT_EQ(browse.frozenView()->width(), 150);
    EXPECT_FALSE(browse.view()->showGrid());
    EXPECT_FALSE(browse.frozenView()->showGrid());
}

TEST(BrowseTest, AReadErrorWhilePaintingIsReportedOnceAfterThePaint) {
    QTemporaryDir scratch;  // the handler writes error.log in the working folder
    const QString previous = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    struct Broken : kit::BrowseSource {
        int rowCount() const override { return 50; }
        QString cell(int row, int) const override {
            if (row >= 2) throw runtime::RuntimeError(QStringLiteral("Error de lectura"), 21);
            return QStringLiteral("fila");
        }
    } broken;
    BrowseDialog host;
    Browse& browse = Browse::create(*host.dialog, {0, 0, 400, 300}, broken);
    browse.setColumns({{QStringLiteral("Clave"), 150}, {QStringLiteral("Otra"), 100}});
    {
        kit::MessageScript script;
        script.error(QStringLiteral("Error de lectura"), /*quit=*/false);
        kit_tests::HookOnce hook([&](kit::Dialog& running) {
            running.grab();  // paints every visible cell
            kit::DialogDriver::settle();
            running.end(false);
        });
        host.dialog->run();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(browse.view()->model()->index(0, 0).data().toString(), QStringLiteral("fila"));
    QDir::setCurrent(previous);
}

TEST(BrowseTest, ABrowseIsOneStopInTheTabOrderAndTheArrowsMoveInIt) {
    ScopedTable table(30, u'A');
    BrowseDialog host;
    runtime::Value name = QStringLiteral("     ");
    kit::Get& get = kit::Get::create(*host.dialog, {10, 10, 120, 22}, 1);
    get.bind(kit::Binding<runtime::Value>::to(name), 5);
    Browse& browse = Browse::create(*host.dialog, {10, 40, 380, 200}, table, 2);
    browse.setColumns({{QStringLiteral("Clave"), 150}, {QStringLiteral("Registro"), 80}});
    kit::Button::create(*host.dialog, {10, 250, 80, 26}, QStringLiteral("&Aceptar"), 3);
    QList<int> stops;
    int rowAfterDown = -1, focusAfterArrows = 0;
    kit_tests::HookOnce hook([&](kit::Dialog& running) {
        kit::DialogDriver drive(running);
        drive.focus(1);
        for (int i = 0; i < 3; ++i) {
            drive.key(Qt::Key_Tab);
            stops << drive.focusedId();
        }
        for (int i = 0; i < 3; ++i) {
            drive.key(Qt::Key_Backtab, Qt::ShiftModifier);
            stops << drive.focusedId();
        }
        drive.focus(2);
        browse.goTop();
        drive.key(Qt::Key_Down);
        drive.key(Qt::Key_Down);
        drive.key(Qt::Key_Right);
        drive.key(Qt::Key_Left);
        rowAfterDown = browse.currentRow();
        focusAfterArrows = drive.focusedId();
        running.end(false);
    });
    host.dialog->run();
    // Through the browse at once, both ways, and round again.
    EXPECT_EQ(stops, (QList<int>{2, 3, 1, 3, 2, 1}));
    EXPECT_EQ(rowAfterDown, 2);
    EXPECT_EQ(focusAfterArrows, 2);
}
