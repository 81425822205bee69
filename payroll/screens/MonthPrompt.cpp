#include "payroll/screens/MonthPrompt.h"

#include "kit/AppFonts.h"
#include "kit/Dialog.h"
#include "kit/controls/Button.h"
#include "kit/controls/Choice.h"
#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "kit/services/MessageBox.h"
#include "payroll/BatchPayroll.h"
#include "runtime/Clock.h"
#include "runtime/RuntimeError.h"

namespace payroll {

using runtime::Value;

std::optional<MonthChoice> QZPIDEMES(const QString& title, const QString& text) {
    // The values outlive the dialog, whose controls write into them until it is gone.
    const QDate today = runtime::Clock::today();
    Value year(today.year());
    Value month(today.month());
    bool all = false;
    kit::DialogPtr dialog;
    try {
        dialog = kit::Dialog::fromTemplate(QStringLiteral("QZ_MES"));
    } catch (const runtime::RuntimeError& error) {
        kit::MsgStop(error.description, QStringLiteral("Nóminas"));
        return std::nullopt;
    }
    dialog->setWindowTitle(title);
    if (FontNormal) dialog->setDialogFont(*FontNormal);
    kit::Say::of(*dialog, 1001).setText(text);
    kit::Get::of(*dialog, 1002).setPicture(QStringLiteral("9999")).bind(kit::Binding<Value>::to(year), 4, 0);
    kit::Get::of(*dialog, 1003).setPicture(QStringLiteral("99")).bind(kit::Binding<Value>::to(month), 2, 0);
    kit::CheckBox::of(*dialog, 1004).bind(kit::Binding<bool>::to(all));
    kit::Dialog* d = dialog.get();
    kit::Button::of(*dialog, 101).onClick([d] { d->end(true); });
    kit::Button::of(*dialog, 102).onClick([d] { d->end(false); });
    if (!dialog->run()) return std::nullopt;
    const std::optional<QString> chosen = promptedMonth(year, month);
    if (!chosen) return std::nullopt;
    return MonthChoice{*chosen, all};
}

}  // namespace payroll
