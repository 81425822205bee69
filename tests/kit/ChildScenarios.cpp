#include "tests/kit/ChildScenarios.h"

#include "kit/Application.h"
#include "kit/MainWindow.h"
#include "kit/Menu.h"
#include "kit/services/ErrorHandler.h"
#include "kit/services/MessageBox.h"
#include "runtime/Clock.h"
#include "runtime/RuntimeError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace kit_tests {
namespace {

// Clicks a button of the error dialog as soon as the dialog is up.
void clickErrorDialogButton(const QString& caption) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != QLatin1String("kitErrorDialog")) {
        QTimer::singleShot(0, [caption] { clickErrorDialogButton(caption); });
        return;
    }
    for (QAbstractButton* button : box->buttons())
        if (button->text() == caption) button->click();
}

// Holds the instance lock until its standard input closes.
int holdInstance(int argc, char** argv) {
    return kit::Application::start(argc, argv, [] {
        std::printf("running\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    });
}

// A runtime error escapes a kit callback; the user answers "Salir".
int errorThenQuit(int argc, char** argv) {
    kit::Application app(argc, argv);
    kit::setErrorAppTitle(QStringLiteral("Nodira prueba"));
    runtime::Clock::setFixedNow(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    QTimer::singleShot(0, [] {
        kit::guarded([] {
            throw runtime::RuntimeError(QStringLiteral("Error de apertura"), 21, 1001, 2,
                                        QStringLiteral("HEMPRESA.DBF"), QStringLiteral("DBUSEAREA"),
                                        QStringLiteral("DBFCDX"))
                .raisedHere();
        });
        std::printf("continued\n");  // never reached: "Salir" ends the process
    });
    QTimer::singleShot(0, [] { clickErrorDialogButton(QStringLiteral("Salir")); });
    return QApplication::exec();
}

// SIGTERM arrives while the exit question waits for its answer: the main window ends all the
// same, without a second question.
int terminateMainWindow(int argc, char** argv) {
    return kit::Application::start(argc, argv, [] {
        kit::MainWindow window(QStringLiteral("Señal"));
        window.setValid([] {
            QTimer::singleShot(0, [] {
                std::printf("running\n");
                std::fflush(stdout);
            });
            return kit::MsgYesNo(QStringLiteral("Salir de la aplicación?"), QStringLiteral("QZ"));
        });
        window.setOnInit([&window] { QTimer::singleShot(0, &window, [&window] { window.close(); }); });
        const int code = window.activate();
        std::printf("loop ended %d\n", code);
        std::fflush(stdout);
    });
}

// SIGTERM arrives while the initialisation handler's dialog (today's note) is open, before the
// main window was ever shown: the dialog ends and the window is never shown.
int terminateDuringInit(int argc, char** argv) {
    return kit::Application::start(argc, argv, [] {
        kit::MainWindow window(QStringLiteral("Señal"));
        window.setValid([] { return false; });
        window.setOnInit([] {
            QDialog note;
            QTimer::singleShot(0, [] {
                std::printf("running\n");
                std::fflush(stdout);
            });
            note.exec();
            std::printf("note closed\n");
        });
        const int code = window.activate();
        std::printf("loop ended %d shown %d\n", code, window.isVisible() ? 1 : 0);
        std::fflush(stdout);
    });
}

// A picture of the main window with its menu bar and the exit question over it, saved to the
// path in KIT_SCREENSHOT (run under Xvfb with the xcb platform).
int screenshot(int argc, char** argv) {
    kit::Application app(argc, argv);
    kit::MainWindow window(QStringLiteral("Nodira 1.0 (16-11-2026) Nóminas de empleados de hogar"));
    kit::MenuBar bar;
    kit::Menu& data = bar.popup(QStringLiteral("&Datos de..."));
    data.item(QStringLiteral("&Trabajadoras (lista completa)"), {});
    data.separator();
    data.item(QStringLiteral("&Salir"), [&window] { window.close(); });
    bar.popup(QStringLiteral("&?")).item(QStringLiteral("&Acerca de..."), {});
    window.setMenuBar(bar.release());
    window.setValid(
        [] { return kit::MsgYesNo(QStringLiteral("Salir de la aplicación?"), QStringLiteral("QZ")); });
    window.setOnInit([&window] { QTimer::singleShot(300, &window, [&window] { window.close(); }); });
    const QString path = qEnvironmentVariable("KIT_SCREENSHOT");
    QTimer::singleShot(1200, [path, &window] {
        QApplication::primaryScreen()->grabWindow(0).save(path);
        window.closeWithoutQuestion();  // the question waiting on screen ends with the loop
    });
    window.activate();
    return QFile::exists(path) ? 0 : 1;
}

}  // namespace

int runChildScenario(const char* name, int argc, char** argv) {
    if (std::strcmp(name, "instance") == 0) return holdInstance(argc, argv);
    if (std::strcmp(name, "error-quit") == 0) return errorThenQuit(argc, argv);
    if (std::strcmp(name, "sigterm") == 0) return terminateMainWindow(argc, argv);
    if (std::strcmp(name, "sigterm-init") == 0) return terminateDuringInit(argc, argv);
    if (std::strcmp(name, "screenshot") == 0) return screenshot(argc, argv);
    return 2;
}

void startChild(QProcess& process, const QString& scenario, const QString& workingFolder,
                const QStringList& environment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& entry : environment) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingFolder);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--kit-child=") + scenario});
}

}  // namespace kit_tests
