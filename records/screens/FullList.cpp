#include "records/screens/FullList.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTableView>

#include <cassert>
#include <functional>

#include "kit/AppFonts.h"
#include "kit/Browse.h"
#include "kit/ExplorerBar.h"
#include "kit/MainWindow.h"
#include "kit/ResourceLibrary.h"
#include "kit/controls/Get.h"
#include "kit/services/KeyCodes.h"
#include "kit/services/MessageBox.h"
#include "payroll/ExcelExport.h"
#include "printing/PreviewGuard.h"
#include "printing/WorkerList.h"
#include "records/ModuleState.h"
#include "records/screens/FullListSource.h"
#include "records/screens/GridDividers.h"
#include "records/screens/TableLook.h"
#include "runtime/Database.h"
#include "runtime/FolderFiles.h"

namespace records {

using runtime::Database;

namespace {

const QString kListName = QStringLiteral("QZBROWSE");
const QColor kInk(40, 51, 66);
const QColor kHeaderBack(233, 239, 247);
const QColor kBarBack(242, 245, 249);
const QColor kEvenRow(228, 238, 250);
const QColor kSelectedInk(28, 53, 83);
const QColor kSelectedBack(220, 232, 249);
const QColor kDivider(200, 208, 220);
constexpr int kTitleHeight = 40;
constexpr int kBarWidth = 250;
constexpr int kBarMinimumHeight = 400;
constexpr int kGridLeft = 251;
constexpr int kGridBottomGap = 20;
constexpr int kSearchLength = 30;

struct Link {
    const char* caption;  // empty: a blank line
    const char* bitmap;
    std::function<void(FullList&)> action;
};

// A side bar image: the file of that name in the working folder when there is
// one that reads as an image, else the resource library's bitmap.
QPixmap sideBarImage(const QString& fileName, const QString& resourceName) {
    if (const std::optional<QString> file = runtime::findFileWithoutCase(QString(), fileName)) {
        const QPixmap image(*file);
        if (!image.isNull()) return image;
    }
    return kit::ResourceLibrary::bitmap(resourceName);
}

void addLinks(kit::ExplorerSection& section, FullList& list, const std::vector<Link>& links) {
    for (const Link& link : links) {
        const QString caption = QString::fromUtf8(link.caption);
        const QString bitmap = QString::fromLatin1(link.bitmap);
        const QPixmap image = caption.isEmpty() ? QPixmap() : sideBarImage(bitmap, bitmap);
        std::function<void()> action;
        if (link.action) action = [&list, run = link.action] { run(list); };
        section.addLink(caption, image, action);
    }
}

void addBlankLinks(kit::ExplorerSection& section, int count) {
    for (int i = 0; i < count; ++i) section.addLink(QString(), QPixmap(), {});
}

// A column as wide as its header or as the values its field can hold, in the grid's font.
int columnWidth(const FullListColumn& column, const std::vector<dbf::FieldDefinition>& fields,
                const QFontMetrics& metrics) {
    int characters = 10;  // dates and amounts
    if (column.kind == CellKind::Employer) characters = 30;
    if (column.kind == CellKind::Text)
        for (const dbf::FieldDefinition& field : fields)
            if (QString::fromStdString(field.name).compare(column.field, Qt::CaseInsensitive) == 0)
                characters = qMin(field.width, 36);
    // Documents and numbers are digits, wider than the average letter.
    const int character = qMax(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
    return qMax(metrics.horizontalAdvance(column.header), character * characters) + 16;
}

}  // namespace

FullList* openFullList() {
    kit::MainWindow* window = kit::MainWindow::current();
    if (!window || !moduleState().FullBrowseOpen) return nullptr;
    // FullList has no meta-object of its own: it is found by name and type.
    for (QObject* child : window->client()->children())
        if (auto* list = dynamic_cast<FullList*>(child); list && list->objectName() == kListName) return list;
    return nullptr;
}

namespace {

// The list's own Esc and " Salir" wait while its printed list is previewed: the routine that
// printed it runs under one of the list's links and comes back to it when the preview closes.
void closeUnlessPreview(const QString& title) {
    if (printing::refusedWhilePreviewOpen(title)) return;
    QZBROWSEFIN();
}

}  // namespace

void QZBROWSEFIN() {
    if (!moduleState().FullBrowseOpen || !moduleState().FullBrowseClose) return;
    const std::function<void()> close = moduleState().FullBrowseClose;
    close();
}

void QZBROWSE(const QString& table) {
    QZBROWSEFIN();
    const FullListDefinition* definition = fullListDefinition(table);
    kit::MainWindow* window = kit::MainWindow::current();
    assert(definition && "a full-window list is for the workers or the rate tables");
    if (!definition || !window) return;
    new FullList(*definition, window->client());
}

void QZTRABAJADORAS() {
    QZBROWSEFIN();
    moduleState().listHost->hidePanel();
    QZBROWSE(QStringLiteral("HTRABAJA"));
}

void QZTABLAS() {
    QZBROWSEFIN();
    moduleState().listHost->hidePanel();
    QZBROWSE(QStringLiteral("HTABLAS"));
}

FullList::FullList(const FullListDefinition& definition, QWidget* client)
    : QObject(client), definition_(definition), client_(client) {
    setObjectName(kListName);
    runtime::WorkArea& area = Database::require(definition_.table);
    Database::select(definition_.table);
    area.setOrder(definition_.openingTag);
    area.goTop();
    searchText_ = runtime::Value(QString(kSearchLength, QLatin1Char(' ')));

    buildTitleBar(client->width());
    buildExplorerBar(client->height());
    const QPointer<FullList> self(this);
    moduleState().FullBrowseClose = [self] {
        if (self) self->close();
    };
    moduleState().FullBrowseOpen = true;
    buildGrid();
    QZESTILOLISTA();
    showRecordCount();
    client->installEventFilter(this);
    gridView_->setFocus();
    if (kit::MainWindow* window = kit::MainWindow::current())
        window->setKeyHandler([title = definition_.title](int key) {
            if (key != kit::vk::Escape) return false;
            closeUnlessPreview(title);
            return true;
        });
}

QTableView* FullList::grid() const {
    return gridView_;
}

void FullList::buildTitleBar(int width) {
    titleBar_ = new QWidget(client_);
    titleBar_->setGeometry(0, 0, width, kTitleHeight);
    titleBar_->setAutoFillBackground(true);
    QPalette palette = titleBar_->palette();
    palette.setColor(QPalette::Window, QZCFG(definition_.table).colour);
    titleBar_->setPalette(palette);
    auto* text = new QLabel(definition_.title, titleBar_);
    if (FontBand) text->setFont(*FontBand);
    text->setStyleSheet(QStringLiteral("color: white;"));
    text->move(260, 8);
    text->adjustSize();
    titleBar_->show();
}

void FullList::buildExplorerBar(int height) {
    const TableLook look = QZCFG(definition_.table);
    bar_ = new kit::ExplorerBar(client_, kBarWidth, kBarBack);
    bar_->setGeometry(0, kTitleHeight, kBarWidth, qMax(height - kTitleHeight, kBarMinimumHeight));

    kit::ExplorerSection& first = bar_->addSection(
        definition_.firstPanel, sideBarImage(QStringLiteral("TRABAJA.BMP"), QStringLiteral("TRABAJA")),
        Qt::white, look.colour);
    first.setLinkColors(kInk, look.colour, kInk);
    const bool rates = definition_.searchCaption.isEmpty();
    if (rates) {
        addLinks(first, *this,
                 {{" Nueva", "NUEVO", [](FullList& list) { list.newRateTable(); }},
                  {"", "", {}},
                  {" Ver/Modificar", "MODIFICAR", [](FullList& list) { list.editRateTable(); }},
                  {"", "", {}},
                  {" Borrar", "CANCELAR", [](FullList& list) { list.deleteRateTable(); }},
                  {"", "", {}},
                  {" Imprimir", "IMPRIMIR",
                   [](FullList&) {
                       kit::MsgInfo(QStringLiteral("Pendiente: listados."), QStringLiteral("Imprimir"));
                   }},
                  {"", "", {}},
                  {" Salir", "SALIR", [](FullList& list) { closeUnlessPreview(list.definition().title); }},
                  {"", "", {}}});
    } else {
        addLinks(first, *this,
                 {{" Listado", "IMPRIMIR", [](FullList&) { printing::QZLISTTRA(); }},
                  {"", "", {}},
                  {" Salir", "SALIR", [](FullList& list) { closeUnlessPreview(list.definition().title); }},
                  {"", "", {}}});
    }
    count_ = new QLabel(first.head());
    count_->setGeometry(150, 4, 60, 18);
    if (FontBold) count_->setFont(*FontBold);
    count_->setAlignment(Qt::AlignCenter);
    count_->setAutoFillBackground(true);

    kit::ExplorerSection& second = bar_->addSection(
        QStringLiteral("UTILIDADES"), sideBarImage(QStringLiteral("UTILES.BMP"), QStringLiteral("UTILES")),
        Qt::white, look.colour);
    second.setLinkColors(kInk, look.colour, kInk);
    if (rates)
        addLinks(
            second, *this,
            {{" Exportar datos a Excel", "EXCEL", [](FullList&) { payroll::QZEXCELTABLA(); }}, {"", "", {}}});
    addBlankLinks(second, 3 + 6);
    if (!rates) buildSearch(second);
    bar_->show();
}

void FullList::buildSearch(kit::ExplorerSection& section) {
    // Placed from the top of the panel, whose title strip lies above the body.
    const int titleHeight = section.head()->sizeHint().height();
    caption_ = new QLabel(definition_.searchCaption, section.body());
    caption_->setGeometry(18, 58 - titleHeight, 130, 17);
    caption_->setAutoFillBackground(true);
    // The bar's own margins leave the panel a little narrower than the bar: the box keeps inside it.
    const QMargins margins = bar_->layout()->contentsMargins();
    const int panelWidth = kBarWidth - margins.left() - margins.right();
    auto* edit = new QLineEdit(section.body());
    edit->setGeometry(150, 57 - titleHeight, qMin(90, panelWidth - 150 - 2), 18);
    search_ = new kit::Get(edit);
    search_->bind(kit::Binding<runtime::Value>::to(searchText_), kSearchLength);
    search_->setPicture(QStringLiteral("@!"));
    search_->onTextChanged([this] { QZBUSCATECLA(); });
}

void FullList::buildGrid() {
    auto* view = new QTableView(client_);
    gridView_ = view;
    source_ = new FullListSource(definition_, nullptr);
    browse_ = new kit::Browse(view, *source_);
    source_->setParent(view);  // dies with the grid, after the browse
    source_->reload();
    if (FontNormal) view->setFont(*FontNormal);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const QFontMetrics metrics(view->font());
    const std::vector<dbf::FieldDefinition> fields = Database::require(definition_.table).structure();
    std::vector<kit::BrowseColumn> columns;
    for (const FullListColumn& column : definition_.columns) {
        const Qt::Alignment alignment = column.kind == CellKind::Amount ? Qt::AlignRight | Qt::AlignVCenter
                                                                        : Qt::AlignLeft | Qt::AlignVCenter;
        columns.push_back({column.header, columnWidth(column, fields, metrics), alignment});
    }
    browse_->setColumns(columns);
    const int line = metrics.height();
    browse_->setHeaderHeight(line * 3 / 2);
    browse_->setRowHeight(line * 3 / 2);
    browse_->setHeaderColors(kInk, kHeaderBack);
    browse_->setCurrentRowColors({kSelectedInk, kSelectedBack}, {kSelectedInk, kHeaderBack});
    // Positions in the order count from 1: the first row is odd.
    browse_->setRowColors([](int row) {
        return kit::RowColors{Qt::black, (row + 1) % 2 == 0 ? kEvenRow : QColor(Qt::white)};
    });
    browse_->setFrozenColumns(definition_.frozenColumns);
    addWholeHeightDividers(*browse_, kDivider);
    browse_->onHeaderClick([this](int column) { QZORDEN(column); });
    if (definition_.searchCaption.isEmpty()) browse_->onDoubleClick([this] { editRateTable(); });
    view->horizontalHeader()->setContextMenuPolicy(Qt::PreventContextMenu);
    placeGrid();
    view->show();
    browse_->goTop(false);
}

void FullList::placeGrid() {
    if (!gridView_ || !client_) return;
    gridView_->setGeometry(kGridLeft, kTitleHeight, qMax(0, client_->width() - kGridLeft),
                           qMax(0, client_->height() - kTitleHeight - kGridBottomGap));
}

bool FullList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) placeGrid();
    return QObject::eventFilter(watched, event);
}

void FullList::QZESTILOLISTA() {
    const QColor colour = QZCFG(definition_.table).colour;
    for (int i = 0; i < 2; ++i) {
        QWidget* body = bar_->section(i).body();
        body->setAutoFillBackground(true);
        QPalette palette = body->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, kInk);
        body->setPalette(palette);
    }
    QPalette palette = count_->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::white);
    count_->setPalette(palette);
    if (caption_) {
        QPalette captionPalette = caption_->palette();
        captionPalette.setColor(QPalette::Window, Qt::white);
        captionPalette.setColor(QPalette::WindowText, kInk);
        caption_->setPalette(captionPalette);
    }
}

void FullList::close() {
    moduleState().FullBrowseOpen = false;
    moduleState().FullBrowseClose = nullptr;
    if (kit::MainWindow* window = kit::MainWindow::current()) window->setKeyHandler({});
    setObjectName(QString());
    if (client_) client_->removeEventFilter(this);
    // The widgets go once the event that closed the list is over: a link or a key may be running.
    const std::initializer_list<QWidget*> widgets = {titleBar_, bar_, gridView_};
    for (QWidget* widget : widgets) {
        if (!widget) continue;
        widget->hide();
        widget->deleteLater();
    }
    deleteLater();
    moduleState().listHost->panelBack();
}

}  // namespace records
