// The record dialog: builds the table's main template, its folder pages and
// every bound control, and runs it modal until Accept passes or the user leaves.
#include "records/screens/ResourceDialog.h"

#include "runtime/Text.h"

#include "kit/Dialog.h"
#include "kit/Fonts.h"
#include "kit/controls/Button.h"
#include "kit/controls/Choice.h"
#include "kit/controls/Containers.h"
#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "payroll/PayslipCalc.h"
#include "payroll/screens/AutoRecalcGets.h"
#include "payroll/screens/RateTableForm.h"
#include "records/RecordValidation.h"

#include <memory>

namespace records {

using payroll::textOf;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kNameBackground(212, 228, 250);

// The controls and texts a dialog creates, alive while it runs.
struct DialogState {
    Controls texts;  // the payslip's read-only texts or the rate table's effective rates
    std::vector<kit::RadioGroup*> radios;
};

kit::Get* getOf(const Controls& controls, const Dictionary& dict, const QString& field) {
    const int position = datastore::QZPOS(dict, field);
    return position > 0 ? dynamic_cast<kit::Get*>(controls[size_t(position - 1)]) : nullptr;
}

// Payslip page "QZ_NOM3": the amounts shown as texts, by ID.
void bindPayslipTexts(kit::Form& page, DialogState& state, const Values& values, const Dictionary& dict,
                      const QFont& normal, const QFont& bold) {
    QZNOMSAY(page, state.texts, values, dict, QStringLiteral("TotDev"), 1100, bold);
    for (int id : {1111, 1112, 1113, 1114, 1120, 1121, 1122})
        QZNOMSAY(page, state.texts, values, dict, QStringLiteral("BaseCC"), id, normal);
    QZNOMSAY(page, state.texts, values, dict, QStringLiteral("TotDev"), 1123, normal);
    QZNOMSAY(page, state.texts, values, dict, QStringLiteral("ImpIRPF"), 1131, normal);
    QZNOMSAY(page, state.texts, values, dict, QStringLiteral("DEDUCIR"), 1132, bold);
    const char* const rates[] = {"TipoCC",    "TipoDeE", "TipoFoE", "TipoMEIE",
                                 "TipoProfE", "TipoCCT", "TipoDeT", "TipoMEIT"};
    for (int i = 0; i < 8; ++i)
        QZNOMSAY(page, state.texts, values, dict, QString::fromLatin1(rates[i]), 1140 + i, normal);
    const char* const benefits[] = {"BenImpCC", "BenImpDe", "BenImpFo", "BenTotal", "EmpNeto"};
    for (int i = 0; i < 5; ++i)
        QZNOMSAY(page, state.texts, values, dict, QString::fromLatin1(benefits[i]), 1201 + i, normal);
}

void hookPayslipRecalculation(payroll::Values& values, const Controls& controls, const Dictionary& dict,
                              const DialogState& state, const QFont& bold) {
    for (const char* field : {"Salario", "PagaE", "Especie", "PorIRPF", "HorasMes", "Contrato", "Modo"}) {
        const QString name = QString::fromLatin1(field);
        if (kit::Get* get = getOf(controls, dict, name))
            payroll::QZAUTOGET(*get, values, controls, state.texts, datastore::QZPOS(dict, name));
    }
    if (kit::Get* net = getOf(controls, dict, QStringLiteral("Liquido"))) net->setFont(bold);
}

void bindRateTexts(kit::Form& page, DialogState& state, Values& values, const Controls& controls,
                   const Dictionary& dict, const QFont& normal) {
    for (int row = 1; row <= 7; ++row)
        payroll::QZTABSAY(page, state.texts, values, dict, row, 1300 + row, normal);
    for (const char* field : {"TipoCC", "TipoMEIE", "TipoDeE", "TipoDeEE", "TipoFoE", "TipoProfE", "BenCC",
                              "BenDe", "BenFo", "ReduFamNum"})
        if (kit::Get* get = getOf(controls, dict, QString::fromLatin1(field)))
            payroll::QZTABCHANGE(*get, state.texts);
    for (const char* field : {"L8", "B8"})
        if (kit::Get* get = getOf(controls, dict, QString::fromLatin1(field))) get->setToolTip(kBracket8Tip);
}

// A radio group over `ids` whose position is kept in `values` as it changes, so
// that redisplaying the form after an import shows what the import wrote.
kit::RadioGroup& bindRadio(kit::Form& page, const std::vector<int>& ids, Values& values,
                           const Dictionary& dict, WorkerRadio which) {
    kit::RadioGroup& group = kit::RadioGroup::of(page, ids);
    group.bind({[&values, &dict, which] { return workerRadioPositions(dict, values)[size_t(which)]; },
                [&values, &dict, which](const int& position) {
                    RadioPositions positions = workerRadioPositions(dict, values);
                    positions[size_t(which)] = position;
                    QZTRARADSYNC(values, dict, positions);
                }});
    return group;
}

RadioPositions radioPositions(const DialogState& state) {
    RadioPositions positions{};
    for (size_t i = 0; i < state.radios.size() && i < positions.size(); ++i)
        positions[i] = state.radios[i]->position();
    return positions;
}

}  // namespace

bool QZDLGRES(const QString& table, const Dictionary& dict, Values& values, Controls& controls, bool isNew,
              const QString& title, const TableLook& look, const std::function<void()>& importAction,
              int docPosition) {
    const QString name = table.toUpper();
    const std::optional<FormMap> map = QZRCMAP(name);
    if (!map) return false;
    const bool employer = name == QLatin1String("HEMPRESA");
    const bool worker = name == QLatin1String("HTRABAJA");
    const bool payslip = name == QLatin1String("HNOMINA");
    const bool rateTable = name == QLatin1String("HTABLAS");

    QString caption = title;
    QString shownName;
    if (!isNew) {
        const QString nameField = worker ? QStringLiteral("NombreTra") : QStringLiteral("Nombre");
        shownName = runtime::trimRight(textOf(dict, values, rateTable ? QStringLiteral("Anyo") : nameField));
        if ((employer || worker) && !shownName.isEmpty()) caption = title + u' ' + shownName;
    }

    const QFont normal = kit::fontByPoints(QStringLiteral("Segoe UI"), 9);
    const QFont bold = kit::fontByPoints(QStringLiteral("Segoe UI"), 9, true);
    kit::DialogPtr dialog = kit::Dialog::fromTemplate(map->mainTemplate);
    dialog->setDialogFont(normal);
    dialog->setWindowTitle(caption);
    DialogState state;

    QStringList templates, captions;
    for (const FormPage& page : map->pages) {
        templates << page.templateName;
        captions << page.caption;
    }
    kit::Folder& folder = kit::Folder::of(*dialog, 103);
    folder.setPages(templates, captions);
    folder.setCurrentPage(0);

    if (rateTable)
        QZREDCTL(*dialog, values, controls, dict, datastore::QZPOS(dict, QStringLiteral("Anyo")), 1001,
                 BindKind::Edit, {}, bold);

    kit::Say::of(*dialog, 901).setText(isNew ? look.newTitle : look.editTitle).setColors(kWhite, look.colour);
    kit::Say::of(*dialog, 901).setFont(bold);
    kit::Say::of(*dialog, 902).setText(isNew ? QString() : shownName).setColors(look.colour, kNameBackground);
    kit::Say::of(*dialog, 900).setText(QString()).setColors(kWhite, look.colour);

    // After an import filled the values the radio groups show what it wrote.
    const std::function<void()> importThenRadios = [&importAction, &state, &controls, &dict] {
        if (importAction) importAction();
        for (kit::RadioGroup* group : state.radios) group->refresh();
        if (!state.radios.empty()) QZTRAMODO(controls, dict, state.radios[kModo]->position());
    };
    for (int index = 0; index < int(map->pages.size()); ++index) {
        const FormPage& page = map->pages[size_t(index)];
        kit::Form& form = folder.page(index);
        for (int group : page.groups) kit::GroupBox::of(form, group).setCaptionColor(look.colour);
        for (const FieldBinding& binding : page.fields) {
            const int position = datastore::QZPOS(dict, binding.field);
            const bool isDocument = position > 0 && position == docPosition;
            QZREDCTL(form, values, controls, dict, position, binding.id, binding.kind,
                     isDocument && importAction ? importThenRadios : std::function<void()>(), bold);
        }
    }

    if (payslip) {
        bindPayslipTexts(folder.page(QStringLiteral("QZ_NOM3")), state, values, dict, normal, bold);
        hookPayslipRecalculation(values, controls, dict, state, bold);
        folder.onPageChange([&state](int) { QZREFRESCA(state.texts); });
    }
    if (rateTable)
        bindRateTexts(folder.page(QStringLiteral("QZ_TAB1")), state, values, controls, dict, normal);
    if (worker) {
        static const std::vector<std::vector<int>> ids = {
            {1105, 1106, 1107}, {1108, 1109}, {1110, 1111}, {1112, 1113}, {1114, 1115}};
        for (size_t i = 0; i < ids.size(); ++i) {
            kit::Form& page = folder.page(i < 2 ? QStringLiteral("QZ_TRA2") : QStringLiteral("QZ_TRA3"));
            state.radios.push_back(&bindRadio(page, ids[i], values, dict, WorkerRadio(i)));
        }
        kit::RadioGroup* mode = state.radios[kModo];
        mode->onChange([mode, &controls, &dict] { QZTRAMODO(controls, dict, mode->position()); });
        QZTRAMODO(controls, dict, mode->position());
    }

    kit::Dialog* running = dialog.get();
    kit::Button::of(*dialog, 101)
        .setBitmap(QStringLiteral("ACEPTAR"))
        .setCaption(QStringLiteral("    Aceptar"))
        .onClick([&, running] {
            if (worker) QZTRARADSYNC(values, dict, radioPositions(state));
            if (payslip) {
                const bool calculated = payroll::QZCALCULA(values);
                QZREFRESCA(controls);
                QZREFRESCA(state.texts);
                if (!calculated) return;
            }
            const bool valid = QZVALIDA(name, dict, values, isNew);
            QZREFRESCA(controls);
            if (valid) running->end(true);
        });
    kit::Button::of(*dialog, 102)
        .setBitmap(QStringLiteral("CANCELAR"))
        .setCaption(QStringLiteral("    Cancelar"))
        .setCancel(true)
        .onClick([running] { running->end(false); });
    dialog->onValidClose([] { return true; });
    return dialog->run();
}

}  // namespace records
