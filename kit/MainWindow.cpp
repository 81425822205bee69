#include "kit/MainWindow.h"

#include "kit/Screen.h"
#include "kit/VirtualKeys.h"
#include "kit/services/ErrorHandler.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QPointer>
#include <QTimer>

namespace kit {
namespace {

MainWindow* currentWindow = nullptr;

// Watches the client area so the resize handler sees the size the panel really gets.
class ClientResizeWatcher : public QObject {
public:
    ClientResizeWatcher(QObject* parent, std::function<void()> onResize)
        : QObject(parent), onResize_(std::move(onResize)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) onResize_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onResize_;
};

}  // namespace

MainWindow::MainWindow(const QString& caption) {
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("kitClient"));
    setCentralWidget(area);
    area->installEventFilter(new ClientResizeWatcher(this, [this] { callResize(); }));
    setBackground(QColor(240, 242, 245));
    currentWindow = this;
}

MainWindow::~MainWindow() {
    if (currentWindow == this) currentWindow = nullptr;
    endLoop();
}

MainWindow* MainWindow::current() {
    return currentWindow;
}

QRect MainWindow::defaultOuterRect(QSize screen) {
    const int w = screen.width() * 2 / 3;
    const int h = screen.height() * 2 / 3;
    return QRect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
}

void MainWindow::setOuterRect(const QRect& outer) {
    outer_ = outer;
    fitFrameToOuterRect();
}

// Qt places a window's frame with move() but sizes its client area with resize(); the frame's
// size is known only once the window manager has framed the window.
void MainWindow::fitFrameToOuterRect() {
    if (!outer_.isValid()) return;
    const QSize frame = frameGeometry().size() - geometry().size();
    move(outer_.topLeft());
    resize(outer_.size() - frame);
}

void MainWindow::setBackground(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    setAutoFillBackground(true);
}

QWidget* MainWindow::client() const {
    return centralWidget();
}

void MainWindow::callResize() {
    const QSize size = client()->size();
    if (size == lastClientSize_) return;
    lastClientSize_ = size;
    if (onResize_) {
        const auto resize = onResize_;
        guarded([&] { resize(size.width(), size.height()); });
    }
}

bool MainWindow::queryClose() {
    if (closing_ || !valid_) return true;
    if (asking_) return false;
    asking_ = true;
    const auto valid = valid_;  // the query may remove itself
    const bool agreed = guardedOr(false, valid);
    asking_ = false;
    return agreed || closing_;
}

int MainWindow::activate() {
    ended_ = false;
    if (onInit_) {
        const auto init = onInit_;
        initialising_ = true;
        guarded(init);
        initialising_ = false;
    }
    if (ended_) return 0;  // closed while initialising (a signal, a fatal close): never shown
    if (!outer_.isValid()) setOuterRect(defaultOuterRect(primaryScreenSize()));
    if (layout()) layout()->activate();
    lastClientSize_ = QSize();
    callResize();
    showNormal();
    looping_ = true;
    const QPointer<MainWindow> self(this);  // a handler may destroy the window, ending the loop
    const int code = QApplication::exec();
    if (self) looping_ = false;
    return code;
}

void MainWindow::closeWithoutQuestion() {
    clearValid();
    closing_ = true;
    // A close query still waiting for its answer ends with the loops; the close it belongs to
    // then goes through.
    if (asking_) {
        endLoop();
        return;
    }
    close();
}

bool MainWindow::agreeToSessionEnd(bool mayAsk) {
    if (mayAsk && !queryClose()) return false;
    QTimer::singleShot(0, this, [this] { closeWithoutQuestion(); });
    return true;
}

void MainWindow::endLoop() {
    ended_ = true;
    if (!looping_ && !initialising_) return;
    looping_ = false;
    // Ends every loop of the thread: dialogs and previews still open go with the main window
    // (during the initialisation handler, the dialogs it opened).
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
    closing_ = false;
    endLoop();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (framed_) return;
    framed_ = true;
    QTimer::singleShot(0, this, [this] { fitFrameToOuterRect(); });
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (onKey_) {
        const auto handler = onKey_;
        const int number = virtualKey(*event);
        if (guardedOr(false, [&] { return handler(number); })) {
            event->accept();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

}  // namespace kit
