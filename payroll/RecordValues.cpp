#include "payroll/RecordValues.h"

#include "runtime/Cp1252.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace payroll {

using runtime::Value;

const Dictionary& dictionary(const QString& table) {
    static const QStringList tables = mainTables();
    static const std::vector<Dictionary> dictionaries = [] {
        std::vector<Dictionary> out;
        for (const QString& t : tables) out.push_back(QZDEF(t));
        return out;
    }();
    static const Dictionary none;
    for (qsizetype i = 0; i < tables.size(); ++i)
        if (tables[i].compare(table, Qt::CaseInsensitive) == 0) return dictionaries[static_cast<size_t>(i)];
    return none;
}

int fieldPos(const Dictionary& dict, const QString& name) {
    // Field names are ASCII, so a case-blind comparison equals comparing the
    // upper-cased names, without making copies on every look-up.
    for (size_t i = 0; i < dict.size(); ++i)
        if (dict[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
    return 0;
}

const FieldDef* fieldDef(const Dictionary& dict, const QString& name) {
    const int pos = fieldPos(dict, name);
    return pos == 0 ? nullptr : &dict[pos - 1];
}

Value valueOf(const Dictionary& dict, const Values& values, const QString& name) {
    const int pos = fieldPos(dict, name);
    if (pos == 0 || pos > static_cast<int>(values.size())) return {};
    return values[pos - 1];
}

void setValue(const Dictionary& dict, Values& values, const QString& name, const Value& value) {
    const int pos = fieldPos(dict, name);
    if (pos == 0 || pos > static_cast<int>(values.size()))
        throw runtime::RuntimeError(QStringLiteral("Variable no existe"), 14, 1003, 0, {}, name,
                                    QStringLiteral("BASE"))
            .raisedHere();
    values[pos - 1] = value;
}

runtime::Decimal numberOf(const Dictionary& dict, const Values& values, const QString& name) {
    const Value v = valueOf(dict, values, name);
    return v.isNil() ? runtime::Decimal() : v.number();
}

bool flagOf(const Dictionary& dict, const Values& values, const QString& name) {
    const Value v = valueOf(dict, values, name);
    return v.isNil() ? false : v.logical();
}

runtime::Date dateOf(const Dictionary& dict, const Values& values, const QString& name) {
    const Value v = valueOf(dict, values, name);
    return v.isNil() ? runtime::Date() : v.date();
}

QString textOf(const Dictionary& dict, const Values& values, const QString& name) {
    const Value v = valueOf(dict, values, name);
    return v.isNil() ? QString() : v.text();
}

Values emptyValues(const Dictionary& dict) {
    Values out;
    out.reserve(dict.size());
    for (const FieldDef& f : dict) out.push_back(QZVACIO(f));
    return out;
}

bool fitsField(const FieldDef& field, const Value& value) {
    if (value.isNumeric()) {
        QString ignored;
        return value.number().toFieldText(field.width, field.decimals, &ignored);
    }
    if (value.isCharacter()) {
        QString text = value.text();
        while (text.endsWith(u' ')) text.chop(1);
        return runtime::cp1252Length(text) <= field.width;
    }
    return true;
}

QString firstMisfit(const Dictionary& dict, const Values& values) {
    for (size_t i = 0; i < dict.size() && i < values.size(); ++i) {
        if (fitsField(dict[i], values[i])) continue;
        QString shown;
        if (values[i].isNumeric())
            shown = values[i].number().toString(dict[i].decimals).replace(u'.', u',');
        else if (values[i].isCharacter())
            shown = values[i].text().trimmed();
        return QStringLiteral("El valor no cabe en el campo ") + dict[i].name + QStringLiteral(": ") + shown +
               u'.';
    }
    return {};
}

}  // namespace payroll

Values QZREGISTRO(const QString& table) {
    const Dictionary& dict = payroll::dictionary(table);
    runtime::WorkArea& area = runtime::Database::require(table);
    Values out;
    out.reserve(dict.size());
    for (const FieldDef& f : dict) {
        const int pos = area.fieldPos(f.name);
        out.push_back(pos == 0 ? runtime::Value() : area.fieldGet(pos));
    }
    return out;
}
