#include "printing/screens/WithholdingWindow.h"

#include "kit/AppFonts.h"
#include "kit/Browse.h"
#include "kit/Dialog.h"
#include "kit/controls/Button.h"
#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "kit/services/MessageBox.h"
#include "printing/ModuleState.h"
#include "printing/WithholdingCertificate.h"
#include "printing/WithholdingList.h"
#include "printing/WithholdingPeriods.h"
#include "printing/WithholdingTotals.h"
#include "printing/screens/WithholdingListSource.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace printing {

using runtime::Database;
using runtime::Value;

namespace {

// Workers, pay and withholding of one period in the three texts from `firstId` on.
void showEntry(kit::Form& window, int firstId, const IrpfEntry& entry, const std::optional<QFont>& font) {
    const QString texts[] = {QString::number(entry.workers), pictureText(entry.pay, kAmountPicture),
                             pictureText(entry.withholding, kAmountPicture)};
    for (int i = 0; i < 3; ++i) {
        kit::Say& say = kit::Say::of(window, firstId + i).setText(texts[i]);
        if (font) say.setFont(*font);
    }
}

void showTotals(kit::Form& window, const IrpfTotals& totals) {
    for (int quarter = 1; quarter <= 4; ++quarter)
        showEntry(window, quarter * 100 + 10, totals.quarters[size_t(quarter - 1)], FontBold);
    showEntry(window, 510, totals.year, FontBold);
    for (int month = 1; month <= 12; ++month)
        showEntry(window, month * 1000 + 110, totals.months[size_t(month - 1)], std::nullopt);
}

void listButton(kit::Form& window, int id, const QString& bitmap, const QString& pressed, const QString& tip,
                const WithholdingEmployer& employer, const QString& period) {
    kit::Button& button = kit::Button::of(window, id);
    button.setBitmap(bitmap, pressed)
        .setFlat(true)
        .onClick([year = employer.year, period, nif = employer.nif] { QZLISTIRPF(year, period, nif); });
    button.setToolTip(tip);
}

void bindListButtons(kit::Form& window, const WithholdingEmployer& employer) {
    const QString heading = QStringLiteral("Listado resumen trabajadoras ");
    listButton(window, 155, QStringLiteral("RESU1"), QStringLiteral("RESU2"),
               heading + QStringLiteral("Ejercicio ") + employer.year, employer, QStringLiteral("T"));
    for (int quarter = 1; quarter <= 4; ++quarter)
        listButton(window, 600 + quarter, QStringLiteral("RESUMENP"), {},
                   heading + quarterName(quarter) + QStringLiteral(" TRIMESTRE ") + employer.year, employer,
                   QString::number(quarter));
    for (int month = 1; month <= 12; ++month)
        listButton(window, 6600 + month, QStringLiteral("RESUMENP"), {},
                   heading + monthName(month).toUpper() + QLatin1Char('/') + employer.year, employer,
                   QString::number(month).rightJustified(2, u'0'));
}

void bindPayslipList(kit::Dialog& window) {
    auto* source = new WithholdingListSource(&window);
    kit::Browse& list = kit::Browse::of(window, 203, *source);
    list.setColumns({{QStringLiteral(" Mes "), 90},
                     {QStringLiteral(" Apellidos y nombre "), 156},
                     {QStringLiteral(" DNI/NIE "), 118},
                     {QStringLiteral(" Retribución "), 90, Qt::AlignRight | Qt::AlignVCenter},
                     {QStringLiteral(" Ret. IRPF "), 80, Qt::AlignRight | Qt::AlignVCenter}});
    list.goTop(false);
}

// The certificate of the payslip the list stands on, with the date of the window (the date field
// wrote it when the focus left it for the button); an empty date is refused before anything is read.
void printCertificate(kit::Get& dateField, const Value& date, const WithholdingEmployer& employer) {
    if (date.date().isEmpty()) {
        kit::MsgInfo(QStringLiteral("Indique la fecha del certificado."), kWithholdingTitle);
        dateField.setFocus();
        return;
    }
    QZCERTIRPF(employer.year, employer.number, employer.nif, date.date());
}

// Builds the window from its template, every control bound; the payslip table is already in the
// window's order and scope. Raises the kit's runtime error for a missing template or control.
kit::DialogPtr buildWindow(const WithholdingEmployer& employer, const IrpfTotals& totals, Value& date) {
    kit::DialogPtr window = kit::Dialog::fromTemplate(QStringLiteral("IRPF2"));
    window->setWindowTitle(QStringLiteral("Listados y certificado de retenciones I.R.P.F."));
    if (FontNormal) window->setDialogFont(*FontNormal);
    kit::Say::of(*window, 201).setText(employer.year);
    kit::Say::of(*window, 202).setText(employer.label);
    showTotals(*window, totals);
    kit::Get& dateField = kit::Get::of(*window, 108).bind(kit::Binding<Value>::to(date));
    bindPayslipList(*window);

    kit::Dialog* running = window.get();
    kit::Button::of(*window, 101)
        .setBitmap(QStringLiteral("SALIR"))
        .setCaption(QStringLiteral("    Salir"))
        .onClick([running] { running->end(false); });
    kit::Button& certificate = kit::Button::of(*window, 109);
    certificate.setBitmap(QStringLiteral("IMPRIMIR"))
        .setCaption(QStringLiteral("    Certificado de retenciones I.R.P.F."))
        .onClick([&dateField, &date, employer] { printCertificate(dateField, date, employer); });
    certificate.setToolTip(
        QStringLiteral("Imprimir el certificado de retenciones de la trabajadora seleccionada"));
    bindListButtons(*window, employer);
    return window;
}

// What the window leaves: no scope of its own on the payslips, and the panel's payslip list
// re-synchronised on its first row.
void afterWindow(runtime::WorkArea& payslips) {
    payslips.clearScope();
    if (moduleState().payslipListResync) moduleState().payslipListResync();
}

}  // namespace

void QZIRPF() {
    const runtime::SelectGuard selection;
    if (Database::require(QStringLiteral("HEMPRESA")).eof()) {
        kit::MsgInfo(QStringLiteral("No hay ningún empleador seleccionado."), kWithholdingTitle);
        return;
    }
    const WithholdingEmployer employer = currentWithholdingEmployer();
    const IrpfTotals totals = QZIRPFTOT(employer.year, employer.nif);
    announceOtherNif(employer.year, payslipsWithOtherNif(employer.year, employer.number, employer.nif));

    // The date outlives the window, whose date field writes into it until it is gone.
    Value date(runtime::Date::fromQDate(runtime::Clock::today()));
    runtime::WorkArea& payslips = Database::require(kPayslipTable);
    payslips.setOrder(kIrpfTag);
    payslips.setScope(yearScope(employer.year, employer.nif));
    payslips.goTop();
    kit::DialogPtr window;
    try {
        window = buildWindow(employer, totals, date);
    } catch (const runtime::RuntimeError& error) {
        if (error.subsystem != QLatin1String("KIT")) {  // not the resource library: the error handler's
            afterWindow(payslips);
            throw;
        }
        kit::MsgStop(
            QStringLiteral("No se ha podido abrir la ventana I.R.P.F.; probablemente falta el recurso "
                           "IRPF2 en QZ.DLL."),
            kWithholdingTitle);
    }
    if (window) window->run();
    window = kit::DialogPtr();
    afterWindow(payslips);
}

}  // namespace printing
