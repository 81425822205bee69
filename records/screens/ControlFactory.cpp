// The control factory of the record dialog: the first rule that applies decides
// the kind of control, picture, validation and font of a field.
#include "kit/controls/Choice.h"
#include "kit/controls/Get.h"
#include "payroll/Codes.h"
#include "payroll/screens/CodeGets.h"
#include "records/RecordValidation.h"
#include "records/screens/ResourceDialog.h"
#include "runtime/Picture.h"

namespace records {

using runtime::Value;

const QString kDocumentTip = QStringLiteral(
    "Introduzca el documento completo, incluida su letra de control. QZ rellena ceros: DNI a la izquierda, "
    "NIE "
    "despues de X/Y/Z. No calcula la letra en pantalla.");

namespace {

kit::Binding<Value> slot(payroll::Values& values, int position) {
    const size_t at = size_t(position - 1);
    return {[&values, at] { return values[at]; }, [&values, at](const Value& v) { values[at] = v; }};
}

bool isAny(const QString& upper, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (upper == QLatin1String(name)) return true;
    return false;
}

// A read-only edit, on a grey ground so that it does not look enterable.
void showOnly(kit::Get& get) {
    get.setReadOnly(true);
    get.setColors(QColor(), QColor(240, 240, 240));
}

}  // namespace

void QZREDCTL(kit::Form& page, Values& values, Controls& controls, const Dictionary& dict, int position,
              int id, BindKind kind, const std::function<void()>& importAction, const QFont& bold) {
    if (position < 1 || position > int(dict.size())) return;
    const FieldDef& field = dict[size_t(position - 1)];
    const QString upper = field.name.toUpper();
    const size_t at = size_t(position - 1);

    if (kind == BindKind::Check) {
        kit::CheckBox& box = kit::CheckBox::of(page, id);
        box.bind({[&values, at] { return values[at].isLogical() && values[at].logical(); },
                  [&values, at](const bool& on) { values[at] = on; }});
        controls[at] = &box;
        return;
    }
    kit::Get& get = kit::Get::of(page, id);
    get.bind(slot(values, position), field.width, field.decimals);
    controls[at] = &get;
    const auto never = [] { return false; };

    if (QZESNOMINA(dict) && isAny(upper, {"DNI", "NOMBRE"})) {
        get.setWhen(never);
    } else if (field.type == 'N') {
        QString picture = runtime::fieldPicture(field.width, field.decimals);
        if (!QZESNOMINA(dict) && isAny(upper, {"BENCC", "BENDE", "BENFO", "REDUFAMNUM"}))
            picture = QStringLiteral("@Z ") + picture;
        get.setPicture(picture);
        if (kind == BindKind::ReadOnly) showOnly(get);
    } else if (kind == BindKind::ReadOnly) {
        showOnly(get);
    } else if (field.type == 'D') {
        // dates edit as dd-mm-yyyy by their kind
    } else if (isAny(upper, {"CONTRATO", "JORNADA", "MODO"})) {
        get.setPicture(QStringLiteral("@!"));
        get.setValid([&values, at, upper] { return payroll::QZCODIGO(values[at], upper); });
        payroll::QZLETRAGET(get, upper);
    } else if (isAny(upper, {"NIF", "DNITRA"})) {
        get.setPicture(QStringLiteral("@!"));
        get.setFont(bold);
        get.setToolTip(kDocumentTip);
        get.setValid([&values, &controls, position, importAction] {
            return QZVALDOC(values, controls, position, importAction);
        });
    } else if (upper == QLatin1String("NAF")) {
        get.setPicture(QStringLiteral("99999999999"));
        get.setValid([&values, &controls, position] { return QZVALSS(values, controls, position, true); });
    } else if (upper == QLatin1String("NAFTRA")) {
        get.setPicture(QStringLiteral("999999999999"));
        get.setValid([&values, &controls, position] { return QZVALSS(values, controls, position, false); });
    } else if (isAny(upper, {"NUMCLIENTE", "NUMTRABAJA"})) {
        get.setFont(bold);
        get.setWhen(never);
    } else if (isAny(upper, {"NOMBRE", "NOMBRETRA"})) {
        get.setFont(bold);
    }
}

}  // namespace records
