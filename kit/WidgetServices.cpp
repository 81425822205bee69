#include "kit/WidgetServices.h"

#include "kit/Application.h"
#include "kit/ClipboardFiles.h"
#include "kit/DesktopHandOff.h"
#include "kit/PagePrinter.h"
#include "kit/services/Choosers.h"
#include "kit/services/HandOff.h"
#include "kit/services/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kit {
namespace {

// The wait box's window: title and text, no buttons, and a bar when it counts; painted before
// the action starts.
class WidgetWaitWindow : public WaitWindow {
public:
    WidgetWaitWindow(const QString& text, const QString& title, int total)
        : window_(dialogParent(), Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
        window_.setWindowTitle(title);
        window_.setObjectName(QStringLiteral("kitWaitBox"));
        auto* layout = new QVBoxLayout(&window_);
        auto* label = new QLabel(displayText(text), &window_);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(260);
        layout->addWidget(label);
        if (total >= 0) {
            bar_ = new QProgressBar(&window_);
            bar_->setObjectName(QStringLiteral("kitWaitCount"));
            bar_->setRange(0, total);
            bar_->setValue(0);
            bar_->setFormat(QStringLiteral("%v de %m"));
            layout->addWidget(bar_);
        }
        // Placed by us, not left to the window manager: a box that is not modal may otherwise land
        // in a corner of the screen.
        window_.adjustSize();
        centreOnOwner(&window_);
        window_.show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    void showProgress(int done) override {
        if (!bar_) return;
        bar_->setValue(done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QDialog window_;
    QProgressBar* bar_ = nullptr;
};

class WidgetMessages : public MessagePresenter {
public:
    bool yesNo(const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::Question, title, displayText(text), QMessageBox::NoButton,
                        dialogParent());
        QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }

    void show(BoxKind kind, const QString& text, const QString& title) override {
        const QMessageBox::Icon icon = kind == BoxKind::Stop    ? QMessageBox::Critical
                                       : kind == BoxKind::Alert ? QMessageBox::Warning
                                                                : QMessageBox::Information;
        QMessageBox box(icon, title, displayText(text), QMessageBox::NoButton, dialogParent());
        QPushButton* ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
    }

    std::unique_ptr<WaitWindow> openWait(const QString& text, const QString& title, int total) override {
        return std::make_unique<WidgetWaitWindow>(text, title, total);
    }

    void beep() override { QApplication::beep(); }

    bool errorDialog(const QString& text) override {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), displayText(text),
                        QMessageBox::NoButton, dialogParent());
        box.setObjectName(QStringLiteral("kitErrorDialog"));
        QPushButton* quit = box.addButton(QStringLiteral("Salir"), QMessageBox::DestructiveRole);
        QPushButton* goOn = box.addButton(QStringLiteral("Continuar"), QMessageBox::RejectRole);
        box.setDefaultButton(quit);
        box.setEscapeButton(goOn);
        box.exec();
        return box.clickedButton() == quit;
    }
};

class WidgetChoosers : public ChooserPresenter {
public:
    std::optional<QString> choose(const ChooserRequest& request) override {
        QFileDialog dialog(dialogParent(), request.title, request.startFolder);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        switch (request.kind) {
            case ChooserKind::Folder:
                dialog.setObjectName(QStringLiteral("kitFolderChooser"));
                dialog.setFileMode(QFileDialog::Directory);
                dialog.setOption(QFileDialog::ShowDirsOnly, true);
                break;
            case ChooserKind::OpenFile:
                dialog.setObjectName(QStringLiteral("kitOpenChooser"));
                dialog.setFileMode(QFileDialog::ExistingFile);
                dialog.setAcceptMode(QFileDialog::AcceptOpen);
                dialog.setNameFilters(qtNameFilters(request.filter));
                break;
            case ChooserKind::SaveFile:
                dialog.setObjectName(QStringLiteral("kitSaveChooser"));
                dialog.setFileMode(QFileDialog::AnyFile);
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setNameFilters(qtNameFilters(request.filter));
                if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
                break;
        }
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return std::nullopt;
        return chosen.first();
    }
};

WidgetMessages messages;
WidgetChoosers choosers;
DesktopHandOff desktop;

}  // namespace

void installWidgetServices() {
    installMessagePresenter(&messages);
    installChooserPresenter(&choosers);
    installHandOffPresenter(&desktop);
    installClipboardFiles();
    installPagePrinters();
}

void removeWidgetServices() {
    installMessagePresenter(nullptr);
    installChooserPresenter(nullptr);
    installHandOffPresenter(nullptr);
    removeClipboardFiles();
    removePagePrinters();
}

}  // namespace kit
