#include "utilities/screens/CheckDigitDialog.h"

#include "kit/Dialog.h"
#include "kit/Fonts.h"
#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "kit/services/MessageBox.h"
#include "runtime/RuntimeError.h"
#include "utilities/Calculator.h"
#include "utilities/CheckDigits.h"

namespace utilities {

using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

const QColor kResultText(0, 0, 255);
const QColor kResultBackground(255, 255, 0);

// The dialog's fields, blank at every opening.
struct Fields {
    Value cDniTra = QString(12, u' ');
    Value cProNaf = QString(12, u' ');
    Value cNumeNaf = QString(12, u' ');
    Value cProNaf2 = QString(12, u' ');
    Value cNumeNaf2 = QString(12, u' ');
    Value dia1 = Date();
    Value dia2 = Date();
    Value dias = Decimal(0);
    Value cBanco = QString(4, u' ');
    Value cSucursal = QString(4, u' ');
    Value cRefer2 = QString(10, u' ');
};

kit::Get& bindEdit(kit::Form& form, int id, Value& field, const QString& picture, int width,
                   const QFont& font) {
    kit::Get& get = kit::Get::of(form, id);
    get.setPicture(picture).bind(kit::Binding<Value>::to(field), width, 0);
    get.setFont(font);
    return get;
}

kit::Say& resultLabel(kit::Form& form, int id, const QFont& font) {
    kit::Say& say = kit::Say::of(form, id);
    say.setColors(kResultText, kResultBackground);
    say.setFont(font);
    return say;
}

void bind(kit::Dialog& dialog, Fields& f, const QFont& bold) {
    kit::Say& letter = resultLabel(dialog, 201, bold);
    kit::Say& affiliation = resultLabel(dialog, 202, bold);
    kit::Say& account = resultLabel(dialog, 203, bold);
    kit::Say& bankDigits = resultLabel(dialog, 312, bold);
    std::array<kit::Say*, 6> iban{};
    for (int i = 0; i < 6; ++i) iban[size_t(i)] = &resultLabel(dialog, 320 + i, bold);

    bindEdit(dialog, 301, f.cDniTra, QStringLiteral("@!"), 12, bold).setValid([&f, &letter] {
        return QZCALCVALIDANIF(f.cDniTra.text(), letter, 1);
    });
    bindEdit(dialog, 302, f.cProNaf, QStringLiteral("99"), 12, bold);
    bindEdit(dialog, 303, f.cNumeNaf, QStringLiteral("99999999"), 12, bold).setValid([&f, &affiliation] {
        return QZCALCVALIDANAF(f.cProNaf.text(), f.cNumeNaf.text(), affiliation);
    });
    bindEdit(dialog, 304, f.cProNaf2, QStringLiteral("99"), 12, bold);
    bindEdit(dialog, 305, f.cNumeNaf2, QStringLiteral("9999999"), 12, bold).setValid([&f, &account] {
        return QZCALCVALIDACCC(f.cProNaf2.text(), f.cNumeNaf2.text(), account);
    });

    std::array<kit::Get*, 3> dates{&bindEdit(dialog, 306, f.dia1, {}, 0, bold),
                                   &bindEdit(dialog, 307, f.dia2, {}, 0, bold),
                                   &bindEdit(dialog, 308, f.dias, QStringLiteral("999999"), 6, bold)};
    dates[2]->setColors(kResultText, kResultBackground);
    for (kit::Get* edit : dates)
        edit->setValid([&f, dates] { return QZCALCCALCUFECHAS(f.dia1, f.dia2, f.dias, dates); });

    bindEdit(dialog, 310, f.cBanco, QStringLiteral("9999"), 4, bold);
    bindEdit(dialog, 311, f.cSucursal, QStringLiteral("9999"), 4, bold);
    bindEdit(dialog, 313, f.cRefer2, QStringLiteral("9999999999"), 10, bold)
        .setValid([&f, &bankDigits, iban] {
            return QZCALCDIGBANCO(f.cBanco.text(), f.cSucursal.text(), f.cRefer2.text(), bankDigits, iban);
        });
}

}  // namespace

void QZCALCOTROSCAL(QWidget* parent) {
    QZCALCTRAZA(QStringLiteral("OtrosCal: construir"));
    Fields fields;
    const QFont normal = kit::fontByPixels(QStringLiteral("MS SANS SERIF"), 12);
    const QFont bold = kit::fontByPixels(QStringLiteral("MS SANS SERIF"), 12, true);
    QZCALCTRAZA(QStringLiteral("OtrosCal: activar"));
    kit::DialogPtr dialog;
    try {
        dialog = kit::Dialog::fromTemplate(QStringLiteral("OTROSCAL"), parent);
    } catch (const runtime::RuntimeError& error) {
        kit::MsgStop(error.description, kCalculatorTitle);
        return;
    }
    dialog->setIconName(QStringLiteral("CALCULADORA"));
    dialog->setDialogFont(normal);
    bind(*dialog, fields, bold);
    dialog->onInit([] { QZCALCTRAZA(QStringLiteral("OtrosCal: iniciado")); });
    dialog->run();
    QZCALCTRAZA(QStringLiteral("OtrosCal: cerrado"));
}

bool QZCALCVALIDANIF(const QString& text, kit::Say& letter, int /*mode*/) {
    letter.setText(documentLetter(text));
    return true;
}

bool QZCALCVALIDANAF(const QString& province, const QString& number, kit::Say& control) {
    control.setText(affiliationControl(province, number));
    return true;
}

bool QZCALCVALIDACCC(const QString& province, const QString& number, kit::Say& control) {
    control.setText(accountControl(province, number));
    return true;
}

bool QZCALCCALCUFECHAS(Value& first, Value& second, Value& days, const std::array<kit::Get*, 3>& edits) {
    Date firstDate = first.date();
    Date secondDate = second.date();
    std::int64_t count = days.number().toInt64();
    completeDates(firstDate, secondDate, count);
    first = firstDate;
    second = secondDate;
    days = Decimal(count);
    for (kit::Get* edit : edits) edit->refresh();
    return true;
}

bool QZCALCDIGBANCO(const QString& bank, const QString& branch, const QString& account, kit::Say& control,
                    const std::array<kit::Say*, 6>& iban) {
    const QString digits = bankControl(bank, branch, account);
    control.setText(digits);
    if (const auto groups = ibanGroups(bank, branch, digits, account))
        for (size_t i = 0; i < groups->size(); ++i) iban[i]->setText((*groups)[i]);
    return true;
}

}  // namespace utilities
