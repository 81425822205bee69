#include "kit/Browse.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include "kit/BrowseModel.h"
#include "kit/services/ErrorHandler.h"
#include "runtime/RuntimeError.h"

namespace kit {

// Cells and colours are read while the view paints, where no box may open: an
// error there leaves the cell empty and is reported once the paint is over, and
// only once until the next refresh (every later paint would fail the same way).
bool Browse::readWhilePainting(const std::function<void()>& read) const {
    // The exception object ends with its catch block but the report comes later, so a copy is
    // kept. A RuntimeError is copied as its own type to keep what it carries; other exceptions are
    // reduced to their text.
    std::shared_ptr<std::exception> error;
    try {
        read();
        return true;
    } catch (const runtime::RuntimeError& e) {
        error = std::make_shared<runtime::RuntimeError>(e);
    } catch (const std::exception& e) {
        error = std::make_shared<std::runtime_error>(e.what());
    }
    if (!errorReported_) {
        errorReported_ = true;
        // A zero timer fires from the event loop, after the paint has returned. With view_ as its
        // context, the report is dropped if the view is destroyed first.
        QTimer::singleShot(0, view_, [error] { reportError(*error); });
    }
    return false;
}

namespace {

// Repaints the current row when the browse gains or loses the focus.
class FocusRepaint : public QObject {
public:
    FocusRepaint(QObject* parent, std::function<void()> repaint)
        : QObject(parent), repaint_(std::move(repaint)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) repaint_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> repaint_;
};

void prepareView(QTableView* view) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setItemDelegate(new RowDelegate(view));
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->setWordWrap(false);
    // One stop in the tab order, as a list control is: Tab leaves the list, the arrows move in it.
    view->setTabKeyNavigation(false);
}

}  // namespace

Browse::Browse(QTableView* view, BrowseSource& source)
    : Control(view), view_(view), source_(source), model_(std::make_unique<BrowseModel>(*this)) {
    prepareView(view_);
    view_->setModel(model_.get());
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) { currentChanged(now.row()); });
    connect(view_, &QTableView::doubleClicked, this, [this] {
        if (onDoubleClick_) guarded(onDoubleClick_);
    });
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (onHeaderClick_) guarded([&] { onHeaderClick_(column); });
    });
    view_->installEventFilter(new FocusRepaint(this, [this] { model_->rowChanged(current_); }));
    model_->reload();
}

Browse::~Browse() {
    // Deleted on its own, the views outlive this object by a moment: keep them off the dying
    // model. Deleted with its view (a dialog closing), the view is no table view any more by
    // now (its own destructor has run) and must not be touched.
    if (!dynamic_cast<QTableView*>(static_cast<QObject*>(view_))) return;
    if (frozen_) frozen_->setModel(nullptr);
    view_->setModel(nullptr);
}

Browse& Browse::of(Form& form, int id, BrowseSource& source) {
    QTableView* view = form.widgetAs<QTableView>(id);
    if (Browse* existing = attached<Browse>(view)) return *existing;
    return *new Browse(view, source);
}

Browse& Browse::create(Form& form, const QRect& rect, BrowseSource& source, int id) {
    auto* view = new QTableView(form.root());
    view->setGeometry(rect);
    view->show();
    form.addControl(id, view);
    return *new Browse(view, source);
}

Browse& Browse::setColumns(std::vector<BrowseColumn> columns) {
    columns_ = std::move(columns);
    refresh();
    for (size_t i = 0; i < columns_.size(); ++i) view_->setColumnWidth(int(i), columns_[i].width);
    layoutFrozen();
    return *this;
}

Browse& Browse::setHeaderHeight(int pixels) {
    view_->horizontalHeader()->setFixedHeight(pixels);
    if (frozen_) frozen_->horizontalHeader()->setFixedHeight(pixels);
    return *this;
}

Browse& Browse::setRowHeight(int pixels) {
    // Qt raises row heights below the minimum section size, which comes from the style, so the
    // minimum is lowered first to let small heights through.
    view_->verticalHeader()->setMinimumSectionSize(1);
    view_->verticalHeader()->setDefaultSectionSize(pixels);
    if (frozen_) {
        frozen_->verticalHeader()->setMinimumSectionSize(1);
        frozen_->verticalHeader()->setDefaultSectionSize(pixels);
    }
    return *this;
}

Browse& Browse::setHeaderColors(const QColor& text, const QColor& background) {
    const QString sheet = QStringLiteral(
                              "QHeaderView::section { color: %1; background-color: %2; border: 0px;"
                              " border-right: 1px solid black; padding: 2px; }")
                              .arg(text.name(), background.name());
    view_->horizontalHeader()->setStyleSheet(sheet);
    if (frozen_) frozen_->horizontalHeader()->setStyleSheet(sheet);
    return *this;
}

Browse& Browse::setDividers(const QColor& colour) {
    for (QTableView* view : {view_, frozen_}) {
        if (!view) continue;
        view->setShowGrid(false);
        if (auto* rows = dynamic_cast<RowDelegate*>(view->itemDelegate())) rows->divider = colour;
        view->viewport()->update();
    }
    return *this;
}

Browse& Browse::setRowColors(std::function<RowColors(int)> colors) {
    rowColors_ = std::move(colors);
    model_->allChanged();
    return *this;
}

Browse& Browse::setCurrentRowColors(RowColors focused, RowColors unfocused) {
    focusedColors_ = focused;
    unfocusedColors_ = unfocused;
    model_->rowChanged(current_);
    return *this;
}

bool Browse::focused() const {
    return view_->hasFocus() || (frozen_ && frozen_->hasFocus());
}

RowColors Browse::colorsOf(int row) const {
    RowColors current;
    if (row == current_) {
        current = focused() ? focusedColors_ : unfocusedColors_;
        if (current.text.isValid() && current.background.isValid()) return current;
    }
    RowColors colors;
    if (rowColors_) readWhilePainting([&] { colors = rowColors_(row); });
    // A colour the current row does not set is the row's own.
    if (current.text.isValid()) colors.text = current.text;
    if (current.background.isValid()) colors.background = current.background;
    return colors;
}

Browse& Browse::setFrozenColumns(int count) {
    frozenCount_ = count;
    if (count > 0 && !frozen_) {
        frozen_ = new QTableView(view_);
        prepareView(frozen_);
        frozen_->setShowGrid(view_->showGrid());
        if (auto* rows = dynamic_cast<RowDelegate*>(view_->itemDelegate()))
            static_cast<RowDelegate*>(frozen_->itemDelegate())->divider = rows->divider;
        frozen_->setModel(model_.get());
        frozen_->setSelectionModel(view_->selectionModel());
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->horizontalHeader()->setFixedHeight(view_->horizontalHeader()->height());
        frozen_->horizontalHeader()->setStyleSheet(view_->horizontalHeader()->styleSheet());
        frozen_->verticalHeader()->setMinimumSectionSize(1);
        frozen_->verticalHeader()->setDefaultSectionSize(view_->verticalHeader()->defaultSectionSize());
        connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(frozen_, &QTableView::doubleClicked, this, [this] {
            if (onDoubleClick_) guarded(onDoubleClick_);
        });
        connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            if (onHeaderClick_) guarded([&] { onHeaderClick_(column); });
        });
        frozen_->viewport()->installEventFilter(
            new FocusRepaint(this, [this] { model_->rowChanged(current_); }));
        connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { layoutFrozen(); });
    }
    layoutFrozen();
    return *this;
}

void Browse::layoutFrozen() {
    if (!frozen_) return;
    int width = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        frozen_->setColumnHidden(column, column >= frozenCount_);
        if (column < frozenCount_) {
            frozen_->setColumnWidth(column, view_->columnWidth(column));
            width += view_->columnWidth(column);
        }
    }
    frozen_->setGeometry(view_->frameWidth(), view_->frameWidth(), width,
                         view_->viewport()->height() + view_->horizontalHeader()->height());
    frozen_->show();
}

Browse& Browse::onChange(std::function<void()> action) {
    onChange_ = std::move(action);
    return *this;
}

Browse& Browse::onDoubleClick(std::function<void()> action) {
    onDoubleClick_ = std::move(action);
    return *this;
}

Browse& Browse::onHeaderClick(std::function<void(int)> action) {
    onHeaderClick_ = std::move(action);
    return *this;
}

Browse& Browse::attachSearch(QLineEdit* box) {
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A get pads its text with blanks; the key typed is what stands before them.
        QString key = text;
        while (key.endsWith(QLatin1Char(' '))) key.chop(1);
        if (key.isEmpty()) return;
        const int row = guardedOr(-1, [&] { return source_.seek(key); });
        if (row >= 0) goToRow(row);
    });
    return *this;
}

int Browse::rowCount() const {
    return model_->rowCount();
}

qint64 Browse::currentRecord() const {
    return current_ < 0 ? 0 : currentId_;
}

void Browse::goToRow(int row, bool runChange) {
    const int count = rowCount();
    if (count == 0) return;
    row = qBound(0, row, count - 1);
    const bool wasQuiet = quiet_;
    quiet_ = !runChange;
    if (row == current_)
        currentChanged(row);  // same row: the callback still runs when asked
    else
        view_->setCurrentIndex(model_->index(row, 0));
    view_->scrollTo(model_->index(row, 0));
    quiet_ = wasQuiet;
}

void Browse::currentChanged(int row) {
    const int previous = current_;
    current_ = row;
    // The identity is taken now: the source may change under the browse before a refresh.
    currentId_ = row < 0 ? 0 : guardedOr<qint64>(0, [&] { return source_.recordId(row); });
    if (row >= 0) guarded([&] { source_.goTo(row); });
    model_->rowChanged(previous);
    model_->rowChanged(row);
    if (!quiet_ && onChange_ && row >= 0) guarded(onChange_);
}

void Browse::refresh() {
    errorReported_ = false;
    const qint64 record = currentRecord();
    const int previous = current_;
    quiet_ = true;
    model_->reload();
    current_ = -1;
    const int count = rowCount();
    if (count > 0) {
        int row = record ? guardedOr(-1, [&] { return source_.rowOfRecord(record); }) : -1;
        if (row < 0) row = qBound(0, previous, count - 1);
        view_->setCurrentIndex(model_->index(row, 0));
        if (current_ != row) currentChanged(row);
    }
    quiet_ = false;
    layoutFrozen();
}

}  // namespace kit
