#include "kit/Application.h"

#include "kit/WidgetServices.h"

#include "kit/KeyBindings.h"
#include "kit/MainWindow.h"
#include "kit/SingleInstance.h"
#include "kit/services/ErrorHandler.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTranslator>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <stdexcept>

namespace kit {
namespace {

Application* theApplication = nullptr;

// The last line of the error handler: an exception that escapes an event handler which is not
// a guarded kit callback is reported here instead of unwinding through Qt's event loop.
class GuardedQApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            reportError(error);
        } catch (...) {
            reportError(std::runtime_error("Error no identificado"));
        }
        return false;
    }
};
int terminationPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed. If the
// non-blocking pipe is full the byte is dropped, which loses nothing: the bytes already waiting
// wake the notifier.
void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

// Without a main window there is nothing to close cleanly: end as the signal asks.
void endFromSignal() {
    if (MainWindow* window = MainWindow::current()) {
        window->closeWithoutQuestion();
        return;
    }
    // With the default action restored, raising the signal again ends the process with a status
    // that says SIGTERM.
    std::signal(SIGTERM, SIG_DFL);
    std::raise(SIGTERM);
}

}  // namespace

Application::Application(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    qt_ = std::make_unique<GuardedQApplication>(argc, argv);
    // The run ends with the main window, not with the last window (previews may stay open).
    QApplication::setQuitOnLastWindowClosed(false);
    installKeyFilter();
    spanish_ = std::make_unique<QTranslator>();
    if (spanish_->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(spanish_.get());
    installWidgetServices();
    theApplication = this;
}

Application::~Application() {
    if (theApplication == this) {
        removeWidgetServices();
        theApplication = nullptr;
    }
}

Application* Application::instance() {
    return theApplication;
}

int Application::start(int& argc, char** argv, const std::function<void()>& main) {
    if (!SingleInstance::claim(QString::fromLocal8Bit(argv[0]))) return 0;
    Application app(argc, argv);
    app.handleTerminationSignal();
    app.handleSessionEnd();
    guarded(main);
    SingleInstance::release();
    return 0;
}

void Application::handleTerminationSignal() {
    if (terminationPipe[0] >= 0) return;
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, qt_.get());
    QObject::connect(notifier, &QSocketNotifier::activated, qt_.get(), [] {
        // The pipe is emptied first, or the notifier would fire again for the same bytes. Several
        // signals may thus end in one close.
        char byte;
        while (::read(terminationPipe[0], &byte, 1) > 0) {
        }
        guarded(endFromSignal);
    });
    // The handler goes in last, when the pipe and its notifier are ready for the first byte.
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

void Application::handleSessionEnd() {
#if QT_CONFIG(sessionmanager)
    QObject::connect(qt_.get(), &QGuiApplication::commitDataRequest, qt_.get(), [](QSessionManager& manager) {
        MainWindow* window = MainWindow::current();
        if (!window || !window->isVisible()) return;
        const bool mayAsk = manager.allowsInteraction();
        const bool agreed = window->agreeToSessionEnd(mayAsk);
        // Asking for interaction may have been granted, so the right to it is handed back before
        // the answer is given.
        if (mayAsk) manager.release();
        if (!agreed) manager.cancel();
    });
#endif
}

QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return MainWindow::current();
}

void centreOnOwner(QWidget* window) {
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) owner = MainWindow::current();
    if (owner && owner->isVisible() && owner != window) {
        // The window is not framed yet: it will be, as the window manager framed its owner.
        const QSize frame = owner->frameGeometry().size() - owner->geometry().size();
        const QSize outer = window->size() + frame;
        window->move(owner->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        window->move(screen->availableGeometry().center() -
                     QPoint(window->width() / 2, window->height() / 2));
    }
}

void processPendingEvents() {
    QApplication::processEvents();
}

}  // namespace kit
