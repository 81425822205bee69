#pragma once
// The kit's application: one GUI thread, the platform choice, the application-wide key filter,
// the session-end close query and SIGTERM handling. The process entry point is
//     int main(int argc, char** argv) { return kit::Application::start(argc, argv, MAIN); }
// which applies the single-instance rule before anything else and runs MAIN guarded.
#include <QString>

#include <functional>
#include <memory>

class QApplication;
class QTranslator;
class QWidget;

namespace kit {

class Application {
public:
    // Creates the Qt application (xcb preferred when DISPLAY is set and no platform is asked
    // for), keeps it running while only other windows are closed, installs the key filter and
    // gives Qt's own texts (file dialogs, standard buttons) in Spanish.
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The whole run: another copy holding the instance lock ends the process at once, silently,
    // with exit code 0; otherwise runs `main` guarded and answers the exit code.
    static int start(int& argc, char** argv, const std::function<void()>& main);

    // Ends the main window when the process receives SIGTERM (as a session end does).
    void handleTerminationSignal();
    // Puts the main window's close query to the desktop's session-end request.
    void handleSessionEnd();

    static Application* instance();

private:
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<QTranslator> spanish_;
};

// The widget a box, dialog or chooser opened now belongs to: the active modal dialog, else the
// active window, else the main window; null when there is none.
QWidget* dialogParent();

// Moves a top-level window so that it stands centred on its parent's window when that is on the
// screen, else on the main window, else on the screen.
void centreOnOwner(QWidget* window);

// Delivers the events waiting in the queue ("process pending window messages").
void processPendingEvents();

}  // namespace kit
