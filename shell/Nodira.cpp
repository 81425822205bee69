// The program's main module: MAIN and the process entry point.
#include "shell/Nodira.h"

#include "kit/MainWindow.h"
#include "kit/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

const QString AppTitle = QStringLiteral("Nodira 1.0 (16-11-2026) - Nóminas de empleadas de hogar");

int MAIN(int argc, char** argv) {
    QApplication app(argc, argv);
    kit::MainWindow window(AppTitle);
    window.setValid([] { return kit::MsgYesNo(QStringLiteral("Salir de la aplicación?"), QStringLiteral("QZ")); });
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int w = screen.width() * 2 / 3;
    const int h = screen.height() * 2 / 3;
    window.resize(w, h);
    window.move((screen.width() - w) / 2, (screen.height() - h) / 2);
    window.show();
    return app.exec();
}

#ifndef NODIRA_NO_MAIN
int main(int argc, char** argv) { return MAIN(argc, argv); }
#endif
