#include "kit/MainWindow.h"

#include <QCloseEvent>

namespace kit {

MainWindow::MainWindow(const QString& caption) {
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 242, 245));
    setPalette(pal);
    setAutoFillBackground(true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (valid_ && !valid_()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace kit
