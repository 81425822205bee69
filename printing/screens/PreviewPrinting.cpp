// Printing from the preview: the printers menu of the print button, the change of printer, the
// range dialog and the printing of the page files under the wait box.
#include "printing/screens/Preview.h"

#include <QMainWindow>
#include <QMenu>

#include "kit/Dialog.h"
#include "kit/DialogUnits.h"
#include "kit/PagePrinter.h"
#include "kit/Printers.h"
#include "kit/controls/Button.h"
#include "kit/controls/Choice.h"
#include "kit/controls/Containers.h"
#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "kit/services/ErrorHandler.h"
#include "kit/services/MessageBox.h"
#include "printing/screens/BusyCursor.h"
#include "printing/screens/PageView.h"

namespace printing {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The installed printer the job prints on (its printer's name is a bare name here: the
// description with driver and port of the original does not exist under CUPS).
QString jobPrinter(const kit::PagePrinter& job) {
    const QString model = job.printerName();
    for (const QString& name : kit::installedPrinters())
        if (sameName(name, model)) return name;
    return kit::defaultPrinterName();
}

int number(const runtime::Value& value) {
    return int(value.number().toInt64());
}

}  // namespace

QMenu* TPreview::PrintersMenu() {
    auto* menu = new QMenu(oWnd.data());
    const QString current = jobPrinter(oDevice);
    for (const QString& name : kit::installedPrinters()) {
        QAction* item = menu->addAction(name);
        item->setCheckable(true);
        item->setChecked(sameName(name, current));
        connect(item, &QAction::triggered, item, [this, menu, item, name] {
            kit::guarded([&] {
                if (!SelPrinter(name)) {
                    item->setChecked(false);
                    for (QAction* other : menu->actions())
                        other->setChecked(sameName(other->text(), jobPrinter(oDevice)));
                    return;
                }
                for (QAction* other : menu->actions()) other->setChecked(other == item);
            });
        });
    }
    return menu;
}

bool TPreview::SelPrinter(const QString& name) {
    const QString current = jobPrinter(oDevice);
    if (name.trimmed().isEmpty()) return false;
    if (sameName(name, current)) return true;
    if (!oDevice.selectPrinter(name)) {
        kit::MsgStop(QStringLiteral("No se pudo abrir la impresora: ") + name, QStringLiteral("Impresora"));
        return false;
    }
    return true;
}

void TPreview::PrintPage() {
    int option = 1, from = 1, to = pageCount();
    if (pageCount() > 1) {
        kit::DialogPtr dialog = kit::Dialog::inCode(QStringLiteral("Imprimiendo"), QSize(400, 183));
        dialog->setObjectName(QStringLiteral("previewPrintDialog"));
        const kit::DialogUnits du(dialog->font());
        runtime::Value fromValue(from), toValue(to);
        kit::GroupBox::create(*dialog, du.rect(8, 8, 135, 72), QStringLiteral("Rango de impresión"));
        std::vector<QRect> radios;
        for (int i = 0; i < 3; ++i) radios.push_back(du.rect(18, 18 + 12 * i, 80, 10));
        kit::RadioGroup& range = kit::RadioGroup::create(
            *dialog, radios,
            {QStringLiteral("Todo"), QStringLiteral("Página actual"), QStringLiteral("Páginas")},
            {101, 102, 103});
        range.bind(kit::Binding<int>::to(option));
        kit::Say::create(*dialog, du.rect(30, 61, 22, 10), QStringLiteral("Desde"));
        kit::Get& fromField = kit::Get::create(*dialog, du.rect(53, 60, 22, 11), 111);
        fromField.bind(kit::Binding<runtime::Value>::to(fromValue), 5, 0)
            .setPicture(QStringLiteral("@K 99999"));
        kit::Say::create(*dialog, du.rect(80, 61, 22, 10), QStringLiteral("Hasta"));
        kit::Get& toField = kit::Get::create(*dialog, du.rect(103, 60, 22, 11), 112);
        toField.bind(kit::Binding<runtime::Value>::to(toValue), 5, 0).setPicture(QStringLiteral("@K 99999"));
        fromField.setValid([&] {
            const bool valid = 1 <= number(fromValue) && number(fromValue) <= number(toValue);
            if (!valid) kit::MsgBeep();
            return valid;
        });
        toField.setValid([&] {
            const bool valid = number(fromValue) <= number(toValue) && number(toValue) <= pageCount();
            if (!valid) kit::MsgBeep();
            return valid;
        });
        fromField.setEnabled(false);
        toField.setEnabled(false);
        range.onChange([&] {
            fromField.setEnabled(range.position() == 3);
            toField.setEnabled(range.position() == 3);
        });
        bool accepted = false;
        kit::Button::create(*dialog, du.rect(152, 10, 42, 14), QStringLiteral("&Aceptar"), 1).onClick([&] {
            accepted = true;
            dialog->end(true);
        });
        kit::Button& cancel =
            kit::Button::create(*dialog, du.rect(152, 28, 42, 14), QStringLiteral("&Cancelar"), 2);
        cancel.setCancel(true);
        cancel.onClick([&] { dialog->end(false); });
        dialog->run();
        if (!accepted) return;
        from = number(fromValue);
        to = number(toValue);
    }
    kit::MsgWait(oDevice.document(), QStringLiteral("Printing Report"), [&] { PrintPrv(option, from, to); });
}

void TPreview::PrintPrv(int option, int from, int to) {
    std::vector<int> pages;
    if (option == 2) {
        pages.push_back(int(oDevice.pageFiles().indexOf(oMeta1->page())));
    } else {
        if (option != 3) from = 1, to = pageCount();
        for (int page = from; page <= to; ++page) pages.push_back(page - 1);
    }
    bool printed = false;
    {
        const BusyCursor busy;
        printed = !oDevice.isVirtual() && oDevice.printPages(pages);
    }
    if (!printed)
        kit::MsgStop(
            QStringLiteral("No se ha podido imprimir en ") + oDevice.printerName() + QStringLiteral("."),
            QStringLiteral("Impresora"));
}

}  // namespace printing
