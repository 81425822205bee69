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

namespace {

// Case-blind equality of two names: ASCII letters compared directly, any
// other character by Qt's comparison of the whole names.
bool sameNameIgnoringCase(const QString& a, const QString& b) {
    // Case folding keeps each character in its plane, so lengths must agree.
    if (a.size() != b.size()) return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t cx = x[i].unicode();
        const char16_t cy = y[i].unicode();
        if (cx >= 0x80 || cy >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t lx = (cx >= u'A' && cx <= u'Z') ? char16_t(cx + 32) : cx;
        const char16_t ly = (cy >= u'A' && cy <= u'Z') ? char16_t(cy + 32) : cy;
        if (lx != ly) return false;
    }
    return true;
}

}  // namespace

int fieldPos(const Dictionary& dict, const QString& name) {
    // Field names are ASCII, so a case-blind comparison equals comparing the
    // upper-cased names, without making copies on every look-up.
    for (size_t i = 0; i < dict.size(); ++i)
        if (sameNameIgnoringCase(dict[i].name, name)) return static_cast<int>(i) + 1;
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
        return value.number().fitsFieldText(field.width, field.decimals);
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

namespace {

// Whether a stored (upper-case) field name is this name with case ignored,
// as the table's look-up by name compares them.
bool sameFieldName(const std::string& stored, const QString& name) {
    if (stored.size() != static_cast<size_t>(name.size())) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80) return false;
        const char upper = (c >= u'a' && c <= u'z') ? char(c - u'a' + 'A') : char(c);
        if (stored[static_cast<size_t>(i)] != upper) return false;
    }
    return true;
}

}  // namespace

Values QZREGISTRO(const QString& table) {
    const Dictionary& dict = payroll::dictionary(table);
    runtime::WorkArea& area = runtime::Database::require(table);
    const std::vector<dbf::FieldInfo>& stored = area.table().fields();
    Values out;
    out.reserve(dict.size());
    for (size_t i = 0; i < dict.size(); ++i) {
        const FieldDef& f = dict[i];
        // The tables keep the dictionary's order, so the field is nearly always
        // at the same place; the look-up by name covers any other file.
        const int pos = i < stored.size() && sameFieldName(stored[i].name, f.name) ? static_cast<int>(i) + 1
                                                                                  : area.fieldPos(f.name);
        out.push_back(pos == 0 ? runtime::Value() : area.fieldGet(pos));
    }
    return out;
}
