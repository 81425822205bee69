#include "printing/screens/Preview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

#include "kit/Fonts.h"
#include "kit/MainWindow.h"
#include "kit/PageFiles.h"
#include "kit/PagePrinter.h"
#include "kit/Screen.h"
#include "kit/services/ErrorHandler.h"
#include "printing/ModuleState.h"
#include "printing/screens/PageView.h"
#include "printing/screens/PreviewOutputs.h"

namespace printing {

// The preview's top-level window: its close always goes through the preview's close handler, and
// every resize lays the page views out again.
class PreviewWindow : public QMainWindow {
public:
    PreviewWindow(TPreview& preview, QWidget* parent) : QMainWindow(parent, Qt::Window), preview_(preview) {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        kit::guarded([this] { preview_.closed(); });
    }
    void resizeEvent(QResizeEvent* event) override {
        QMainWindow::resizeEvent(event);
        kit::guarded([this] {
            preview_.PaintMeta();
            preview_.ResizeListView();
        });
    }

private:
    TPreview& preview_;
};

namespace {

// The client area: grey, with the page views' drop shadows painted under them.
class PreviewArea : public QWidget {
public:
    using QWidget::QWidget;
    QPointer<PageView> first, second;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(192, 192, 192));
        for (const PageView* view : {first.data(), second.data()})
            if (view && !view->isHidden())
                painter.fillRect(view->geometry().translated(4, 4), QColor(110, 110, 110));
    }
};

}  // namespace

int QZPRVFONT47(int size) {
    int dpi = kit::screenDpiY();
    if (dpi <= 0) dpi = 96;
    const int magnitude = (std::abs(size) * dpi + 48) / 96;
    return size < 0 ? -magnitude : magnitude;
}

TPreview::TPreview(kit::PagePrinter& device) : oDevice(device) {
    BuildWindow();
}

TPreview::~TPreview() {
    if (oWnd) {
        closed();
        delete oWnd.data();
    }
}

QMainWindow* TPreview::window() const {
    return oWnd.data();
}

int TPreview::pageCount() const {
    return oDevice.pageCount();
}

QSize TPreview::thumbnailSize() const {
    const kit::PrinterDevice d = oDevice.device();
    return d.nHorzRes > d.nVertRes ? QSize(100, 80) : QSize(80, 100);
}

void TPreview::BuildWindow() {
    if (oDevice.pageFiles().isEmpty()) return;
    // A preview opened from a modal dialog belongs to it, or it would take no input.
    QWidget* parent = QApplication::activeModalWidget();
    oWnd = new PreviewWindow(*this, parent);
    oWnd->setWindowTitle(oDevice.document());
    if (kit::MainWindow* main = kit::MainWindow::current()) oWnd->setWindowIcon(main->windowIcon());
    oFont = kit::fontByPixels(QStringLiteral("Segoe UI"), -QZPRVFONT47(-12));
    oWnd->setFont(oFont);
    auto* area = new PreviewArea(oWnd);
    area->setObjectName(QStringLiteral("previewArea"));
    area_ = area;
    oWnd->setCentralWidget(area);
    QPalette palette = oWnd->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    oWnd->setPalette(palette);

    vScrollBar = new QScrollBar(Qt::Vertical, area);
    hScrollBar = new QScrollBar(Qt::Horizontal, area);
    for (QScrollBar* bar : {vScrollBar.data(), hScrollBar.data()}) {
        bar->setRange(0, 0);
        bar->hide();
    }
    connect(vScrollBar, &QScrollBar::valueChanged, this, [this] { applyScroll(vScrollBar, true); });
    connect(hScrollBar, &QScrollBar::valueChanged, this, [this] { applyScroll(hScrollBar, false); });

    BuildMenu();
    cPageNum = QStringLiteral("Número de página:");
    BuildButtonBar();
    auto* status = new QLabel(QStringLiteral("  Previsualización"));
    oWnd->statusBar()->addWidget(status, 1);
    BuildListView();

    oMeta1 = new PageView(area);
    oMeta1->setObjectName(QStringLiteral("previewPage1"));
    oMeta1->setPage(oDevice.pageFiles().first());
    oMeta2 = new PageView(area);
    oMeta2->setObjectName(QStringLiteral("previewPage2"));
    oMeta2->hide();
    area->first = oMeta1;
    area->second = oMeta2;
    for (PageView* view : {oMeta1.data(), oMeta2.data()}) {
        view->onDoubleClick = [this] {
            Zoom();
            if (oLvw) oLvw->setVisible(!lZoom);
        };
    }
    oMeta1->onKey = [this](int key) { CheckKey(key); };
    oMeta1->onPrintKey = [this] { PrintPage(); };
    oMeta1->onWheel = [this](int keys, int delta) { CheckMouseWheel(keys, delta); };
    SetFactor();
}

void TPreview::BuildListView() {
    const QSize thumb = thumbnailSize();
    oLvw = new QListWidget(area_);
    oLvw->setObjectName(QStringLiteral("previewPages"));
    oLvw->setViewMode(QListView::IconMode);
    oLvw->setFlow(QListView::TopToBottom);
    oLvw->setWrapping(false);
    oLvw->setMovement(QListView::Static);
    oLvw->setIconSize(thumb);
    oLvw->setSpacing(4);
    oLvw->setContextMenuPolicy(Qt::CustomContextMenu);
    const QStringList& files = oDevice.pageFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QPixmap picture =
            QPixmap::fromImage(kit::pageThumbnail(files.at(i), thumb.width(), thumb.height()));
        oLvw->addItem(new QListWidgetItem(QIcon(picture), QString::number(i + 1)));
    }
    oLvw->setGeometry(0, 0, thumb.width() + 45, area_->height());
    connect(oLvw, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { kit::guarded([&] { GoPage(oLvw->row(item) + 1); }); });
    connect(oLvw, &QListWidget::customContextMenuRequested, this, [this] {
        const int left = oLvw->x() == 0 ? oWnd->width() - oLvw->width() - 30 : 0;
        oLvw->move(left, oLvw->y());
    });
}

void TPreview::ResizeListView() {
    if (!oWnd || !oLvw) return;
    oLvw->resize(oLvw->width(), area_->height() - 2);
}

void TPreview::Activate() {
    if (!oWnd) return;
    oWnd->showMaximized();
    PaintMeta();
    ResizeListView();
    // The close handler ends the wait. So does the end of the main window, which ends every loop
    // of the thread: the preview is then closed too, and the document's code goes on.
    QEventLoop loop;
    loop_ = &loop;
    if (!lExit) loop.exec();
    loop_ = nullptr;
    if (!lExit) Close();
}

void TPreview::Close() {
    if (oWnd) oWnd->close();
}

void TPreview::closed() {
    if (closeHandled_) return;
    closeHandled_ = true;
    oDevice.release();
    oDevice.preview = nullptr;
    lExit = true;
    if (oWnd) {
        oWnd->hide();
        oWnd->deleteLater();
    }
    oWnd = nullptr;
    if (loop_) loop_->quit();
}

void TPreview::SaveAs(bool asPdf) {
    if (PreviewOutputs* outputs = moduleState().previewOutputs) outputs->saveAs(*this, asPdf);
}

void TPreview::SaveAsImage() {
    if (PreviewOutputs* outputs = moduleState().previewOutputs) outputs->saveAsImage(*this);
}

void TPreview::SendEmail() {
    if (PreviewOutputs* outputs = moduleState().previewOutputs) outputs->sendEmail(*this);
}

void TPreview::SendWhatsApp() {
    if (PreviewOutputs* outputs = moduleState().previewOutputs) outputs->sendWhatsApp(*this);
}

void TPreview::ExportToMSWord() {
    if (PreviewOutputs* outputs = moduleState().previewOutputs) outputs->exportToWord(*this);
}

PreviewOutputs* installPreviewOutputs(PreviewOutputs* outputs) {
    PreviewOutputs* previous = moduleState().previewOutputs;
    moduleState().previewOutputs = outputs;
    return previous;
}

void RPREVIEW(kit::PagePrinter& device) {
    TPreview preview(device);
    device.preview = &preview;
    preview.Activate();
    device.preview = nullptr;
}

void installPreview() {
    kit::setPreviewHook([](kit::PagePrinter& device) { RPREVIEW(device); });
}

}  // namespace printing
