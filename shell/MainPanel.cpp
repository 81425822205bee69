#include "shell/MainPanel.h"
#include "shell/ModuleState.h"

#include <QFontMetrics>
#include <QLayout>

#include <memory>

#include "kit/AppFonts.h"
#include "kit/MainWindow.h"
#include "kit/controls/Button.h"
#include "records/screens/Buttons.h"
#include "records/screens/TableLook.h"
#include "runtime/Database.h"
#include "shell/Nodira.h"
#include "shell/PanelActions.h"
#include "shell/PanelSync.h"
#include "shell/PanelView.h"

namespace shell {

using runtime::Database;

namespace {

std::unique_ptr<kit::Form>& panelForm() {
    static std::unique_ptr<kit::Form> form;
    return form;
}

// These do not own the sources. Each source is a child of its list's view, and QPointer turns null
// when the view takes it down, so the accessors below answer null instead of a dangling pointer.
QPointer<TableListSource> employerSource;
QPointer<TableListSource> workerSource;

// The common look of the three lists.
void applyListLook(kit::Browse& browse) {
    QTableView* view = browse.view();
    // The font goes first because the heights below are measured from it. FontNormal may be unset,
    // and then the view keeps its own font.
    if (FontNormal) view->setFont(*FontNormal);
    view->setShowGrid(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Heights follow the font: a line of 20 pixels gives a header of 30 and rows of 24.
    const int line = QFontMetrics(view->font()).height();
    browse.setHeaderHeight(line * 3 / 2);
    browse.setRowHeight(line * 6 / 5);
    browse.setHeaderColors(QColor(40, 51, 66), QColor(233, 239, 247));
    const QColor selectedText(28, 53, 83);
    browse.setCurrentRowColors({selectedText, QColor(220, 232, 249)}, {selectedText, QColor(233, 239, 247)});
}

// Tab and Shift+Tab go through the panel as it reads: each list, then the buttons under it.
void setPanelTabOrder() {
    static const char* const order[] = {"BE", "E1", "E2", "E3", "E4", "BT", "T1", "T2",
                                        "T3", "BN", "N1", "N2", "N3", "N4", "N5"};
    QWidget* previous = nullptr;
    for (const char* slot : order) {
        for (const PanelControlEntry& entry : moduleState().PanelControls) {
            if (!entry.control || entry.slot != QLatin1String(slot)) continue;
            if (previous) QWidget::setTabOrder(previous, entry.control);
            previous = entry.control;
        }
    }
}

kit::Browse* makeList(const QString& slot, kit::BrowseSource& source, int W, int H) {
    auto* view = new PanelView(panelForm()->root());
    view->setGeometry(QZPRRECT(slot, W, H));
    // Qt leaves a child hidden when it is added to a parent already on screen, so the view is
    // shown explicitly.
    view->show();
    QZPRADD(view, slot);
    return new kit::Browse(view, source);
}

}  // namespace

TableListSource* employerListSource() {
    return employerSource;
}
TableListSource* workerListSource() {
    return workerSource;
}

// The left column takes 40% of the width and the right one the rest, with 8-pixel gaps. For 1000 x
// 700: L = 400, R = 416, RW = 576, EB = 94 and NB = 108. E4 then starts at 8 + 3 * 102 = 314 and
// ends at 408, flush with the list above it. BE runs from 40 to 656, and its buttons start at 660.
// Integer division can leave the last right-hand button a few pixels short of the column's edge.
// The qMax floors keep the list heights positive in a low window.
QRect QZPRRECT(const QString& slot, int W, int H) {
    const int L = int(W * 0.4);
    const int R = L + 16;
    const int RW = W - R - 8;
    const int EB = (L - 24) / 4;
    const int NB = (RW - 32) / 5;
    const QChar kind = slot.isEmpty() ? QChar() : slot[0];
    // Only a two-character code ending in a digit gives a button number: "N5" gives 5, while "TN"
    // gives 0 and matches no button row.
    const int n = slot.size() == 2 && slot[1].isDigit() ? slot[1].digitValue() : 0;
    if (slot == QLatin1String("TE")) return {8, 8, L, 26};
    if (slot == QLatin1String("BE")) return {8, 40, L, qMax(60, H - 84)};
    if (slot == QLatin1String("TT")) return {R, 8, RW, 26};
    if (slot == QLatin1String("BT")) return {R, 40, RW, 148};
    if (slot == QLatin1String("TN")) return {R, 228, RW, 26};
    if (slot == QLatin1String("BN")) return {R, 260, RW, qMax(40, H - 304)};
    if (kind == QLatin1Char('E') && n >= 1 && n <= 4) return {8 + (n - 1) * (EB + 8), H - 40, EB, 28};
    if (kind == QLatin1Char('T') && n >= 1 && n <= 3) return {R + (n - 1) * (NB + 8), 192, NB, 28};
    if (kind == QLatin1Char('N') && n >= 1 && n <= 5) return {R + (n - 1) * (NB + 8), H - 40, NB, 28};
    return {0, 0, 10, 10};
}

QWidget* QZPRADD(QWidget* control, const QString& slot) {
    moduleState().PanelControls.push_back({control, slot});
    return control;
}

kit::Say* QZPRBANDA(const QString& slot, const QString& text, const QColor& colour, int W, int H) {
    kit::Say& band = kit::Say::create(*panelForm(), QZPRRECT(slot, W, H), text);
    band.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    band.setColors(QColor(255, 255, 255), colour);
    if (FontBold) band.setFont(*FontBold);
    band.setTransparent(false);
    QZPRADD(band.widget(), slot);
    return &band;
}

kit::Button& QZPRBTN(const QString& slot, const QString& caption, const QString& bitmap,
                     std::function<void()> action, int W, int H) {
    const QRect rect = QZPRRECT(slot, W, H);
    kit::Button& button = records::QZBOTON(*panelForm(), rect.top(), rect.left(), rect.width(), rect.height(),
                                           caption, bitmap, std::move(action));
    QZPRADD(button.widget(), slot);
    return button;
}

kit::Browse* QZPRBRW(const QString& table, const QString& slot, const std::vector<ListColumn>& columns,
                     const QColor& even, const QColor& odd, std::function<void()> change, int W, int H) {
    Database::select(table);
    std::vector<ListField> fields;
    std::vector<kit::BrowseColumn> shown;
    for (const ListColumn& column : columns) {
        fields.push_back(column.field);
        shown.push_back({column.header, column.width});
    }
    auto* source = new TableListSource(table, fields, nullptr);
    kit::Browse* browse = makeList(slot, *source, W, H);
    source->setParent(browse->view());  // lives and dies with its list
    source->reload();
    browse->setColumns(shown);
    applyListLook(*browse);
    // Position 1 is odd: the first row takes the second colour.
    browse->setRowColors([even, odd](int row) {
        return kit::RowColors{Qt::black, (row + 1) % 2 == 0 ? even : odd};
    });
    browse->onChange(std::move(change));
    if (table == QLatin1String("HEMPRESA")) employerSource = source;
    if (table == QLatin1String("HTRABAJA")) workerSource = source;
    return browse;
}

kit::Browse* QZPRBRWNOM(int W, int H) {
    auto* source = new PayslipSource(nullptr);
    kit::Browse* browse = makeList(QStringLiteral("BN"), *source, W, H);
    source->setParent(browse->view());
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    browse->setColumns({{QStringLiteral(" Mes/Año"), 80},
                        {QStringLiteral(" Días"), 40, right},
                        {QStringLiteral(" Retribución"), 100, right},
                        {QStringLiteral(" Descuentos Seg.Soc."), 130, right},
                        {QStringLiteral(" Descuentos IRPF"), 130, right},
                        {QStringLiteral(" Líquido"), 100, right}});
    applyListLook(*browse);
    // The row is counted from 0 here, while QZNOMCLR is given a position counted from 1.
    browse->setRowColors([](int row) { return QZNOMCLR(row + 1); });
    browse->onChange(QZNOMCHG);
    return browse;
}

void QZPRINCIPAL() {
    if (!moduleState().MainWindow) return;
    QWidget* client = moduleState().MainWindow->client();
    if (moduleState().MainWindow->layout()) moduleState().MainWindow->layout()->activate();
    const int W = client->width();
    const int H = client->height();
    const QColor employerColour = records::QZCFG(QStringLiteral("HEMPRESA")).colour;
    const QColor workerColour = records::QZCFG(QStringLiteral("HTRABAJA")).colour;
    const QColor payslipColour = records::QZCFG(QStringLiteral("HNOMINA")).colour;

    moduleState().PanelControls.clear();
    panelForm() = std::make_unique<kit::Form>(QStringLiteral("QZPRINCIPAL"), client);

    runtime::WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
    runtime::WorkArea& workers = Database::require(QStringLiteral("HTRABAJA"));
    runtime::WorkArea& payslips = Database::require(QStringLiteral("HNOMINA"));
    employers.setOrder(QStringLiteral("NOMBRE"));
    workers.setOrder(QStringLiteral("CLAVEBAJ2"));
    payslips.setOrder(QStringLiteral("CLAVENOM2"));
    employers.goTop();

    moduleState().EmployerBand =
        QZPRBANDA(QStringLiteral("TE"), QStringLiteral(" EMPLEADORES"), employerColour, W, H);
    moduleState().WorkerBand =
        QZPRBANDA(QStringLiteral("TT"), QStringLiteral(" TRABAJADORAS"), workerColour, W, H);
    moduleState().PayslipBand =
        QZPRBANDA(QStringLiteral("TN"), QStringLiteral(" NOMINAS"), payslipColour, W, H);

    moduleState().EmployerBrowse = QZPRBRW(
        QStringLiteral("HEMPRESA"), QStringLiteral("BE"),
        {{{QStringLiteral("NumCliente")}, QStringLiteral(" * Num."), 50},
         {{QStringLiteral("Nombre")}, QStringLiteral(" * Nombre o razon social"), 250},
         {{QStringLiteral("Nif")}, QStringLiteral(" NIF o CIF"), 90},
         {{QStringLiteral("Localidad")}, QStringLiteral(" Localidad"), 130}},
        QColor(224, 236, 255), QColor(189, 211, 253), [] { QZPRSYNCT(); }, W, H);
    moduleState().WorkerBrowse = QZPRBRW(
        QStringLiteral("HTRABAJA"), QStringLiteral("BT"),
        {{{QStringLiteral("NumTrabaja")}, QStringLiteral(" * Num."), 50},
         {{QStringLiteral("NombreTra")}, QStringLiteral(" * Apellidos y nombre"), 260},
         {{QStringLiteral("DniTra")}, QStringLiteral(" DNI/NIE"), 90},
         {{QStringLiteral("NafTra")}, QStringLiteral(" N. afiliación S.S."), 110},
         {{QStringLiteral("Antiguedad"), true}, QStringLiteral(" Alta"), 75},
         {{QStringLiteral("FechaB"), true}, QStringLiteral(" Baja"), 75}},
        QColor(232, 255, 232), QColor(198, 255, 198), [] { QZPRSYNCN(); }, W, H);
    moduleState().PayslipBrowse = QZPRBRWNOM(W, H);

    addPanelButtons(W, H);
    setPanelTabOrder();

    moduleState().EmployerBrowse->onDoubleClick([] { panelButtonAction(QStringLiteral("E2")); });
    moduleState().WorkerBrowse->onDoubleClick([] { panelButtonAction(QStringLiteral("T2")); });
    moduleState().PayslipBrowse->onDoubleClick([] { panelButtonAction(QStringLiteral("N2")); });

    moduleState().MainWindow->setOnResize(QZPRRESIZE);
    installPanelMaintenanceHost();
    QZPRSYNCT();
    moduleState().EmployerBrowse->setFocus();
}

void QZPRRESIZE(int W, int H) {
    if (!moduleState().EmployerBrowse || H < 300 || W < 500) return;
    for (const PanelControlEntry& entry : moduleState().PanelControls) {
        if (!entry.control) continue;
        entry.control->setGeometry(QZPRRECT(entry.slot, W, H));
        entry.control->update();
    }
}

}  // namespace shell
