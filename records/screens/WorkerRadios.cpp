// The worker dialog's five radio groups and the salary-mode rule.
#include "kit/controls/Control.h"
#include "records/screens/ResourceDialog.h"

namespace records {

using payroll::flagOf;
using payroll::setValue;
using payroll::textOf;

namespace {

const char* const kLetters[3] = {"ITF", "PC", "HM"};
const char* const kCodeFields[3] = {"Contrato", "Jornada", "Modo"};
const char* const kFlagFields[2] = {"Prorrata", "FamNum"};

kit::Control* at(const Controls& controls, const Dictionary& dict, const char* field) {
    const int position = datastore::QZPOS(dict, QString::fromLatin1(field));
    return position > 0 && position <= int(controls.size()) ? controls[size_t(position - 1)] : nullptr;
}

}  // namespace

RadioPositions workerRadioPositions(const Dictionary& dict, const Values& values) {
    RadioPositions positions{};
    for (int i = 0; i < 3; ++i) {
        const QString code = textOf(dict, values, QString::fromLatin1(kCodeFields[i]));
        const int found = code.size() == 1 ? int(QString::fromLatin1(kLetters[i]).indexOf(code)) : -1;
        positions[size_t(i)] = found >= 0 ? found + 1 : 1;
    }
    for (int i = 0; i < 2; ++i)
        positions[size_t(3 + i)] = flagOf(dict, values, QString::fromLatin1(kFlagFields[i])) ? 1 : 2;
    return positions;
}

bool QZTRARADSYNC(payroll::Values& values, const Dictionary& dict, const RadioPositions& positions) {
    for (int i = 0; i < 3; ++i) {
        const QString letters = QString::fromLatin1(kLetters[i]);
        const int position = positions[size_t(i)];
        const QString code =
            position >= 1 && position <= letters.size() ? letters.mid(position - 1, 1) : QStringLiteral(" ");
        setValue(dict, values, QString::fromLatin1(kCodeFields[i]), code);
    }
    for (int i = 0; i < 2; ++i)
        setValue(dict, values, QString::fromLatin1(kFlagFields[i]), positions[size_t(3 + i)] == 1);
    return true;
}

void QZTRAMODO(const Controls& controls, const Dictionary& dict, int modePosition) {
    const bool hourly = modePosition == 1;
    if (kit::Control* monthly = at(controls, dict, "SalarioFij")) monthly->setEnabled(!hourly);
    if (kit::Control* price = at(controls, dict, "PrecioHora")) price->setEnabled(hourly);
    if (kit::Control* hours = at(controls, dict, "HorasMes")) hours->setEnabled(hourly);
}

}  // namespace records
