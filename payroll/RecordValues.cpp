#include "payroll/RecordValues.h"

#include "runtime/Cp1252.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

namespace payroll {

using runtime::Value;

namespace {

// The dictionaries of the main tables, made once and never changed.
const QStringList& keptTables() {
    static const QStringList tables = datastore::mainTables();
    return tables;
}

const std::vector<Dictionary>& keptDictionaries() {
    static const std::vector<Dictionary> dictionaries = [] {
        std::vector<Dictionary> out;
        for (const QString& t : keptTables()) out.push_back(datastore::QZDEF(t));
        return out;
    }();
    return dictionaries;
}

// 1 + the index of a kept dictionary, 0 for any other.
int keptNumber(const Dictionary& dict) {
    static const std::vector<Dictionary>& kept = keptDictionaries();
    const std::less<const Dictionary*> before;
    if (kept.empty() || before(&dict, kept.data()) || !before(&dict, kept.data() + kept.size())) return 0;
    return static_cast<int>(&dict - kept.data()) + 1;
}

// Case-blind equality of two names (as Qt's case-blind comparison finds
// them equal): ASCII letters compared directly, any other character by Qt's
// comparison of the whole names. Runs for every look-up by name.
bool sameNameIgnoringCase(const QString& a, const QString& b) {
    // Case folding keeps each character in its plane, so lengths must agree.
    if (a.size() != b.size()) return false;
    // The usual case: the name spelt as the dictionary has it, often the very
    // same characters.
    if (a.constData() == b.constData()) return true;
    if (std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0) return true;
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

const Dictionary& dictionary(const QString& table) {
    const QStringList& tables = keptTables();
    static const Dictionary none;
    for (qsizetype i = 0; i < tables.size(); ++i)
        if (sameNameIgnoringCase(tables[i], table)) return keptDictionaries()[static_cast<size_t>(i)];
    return none;
}

namespace {

int searchFieldPos(const Dictionary& dict, const QString& name) {
    // Field names are ASCII, so a case-blind comparison equals comparing the
    // upper-cased names, without making copies on every look-up.
    for (size_t i = 0; i < dict.size(); ++i)
        if (sameNameIgnoringCase(dict[i].name, name)) return static_cast<int>(i) + 1;
    return 0;
}

// The place of a name in one of the kept dictionaries, remembered. Those
// never change, so the place depends on the name's text alone, and the rules
// look the same literal names up in them again and again. A place is
// remembered in a slot chosen by where the name's characters are stored, and
// taken only for the same text: the text is kept with it, so checking costs
// no visit to the dictionary. (Table field names have at most 10 characters.)
constexpr int kLongestRemembered = 12;

struct PosHint {
    std::uint8_t dict = 0;  // keptNumber(), 0 for none
    std::uint8_t size = 0;
    std::uint16_t pos = 0;
    char16_t text[kLongestRemembered] = {};

    bool holds(int kept, const QString& name) const {
        if (dict != kept || size != name.size()) return false;
        const QChar* chars = name.constData();
        for (int i = 0; i < size; ++i)
            if (text[i] != chars[i].unicode()) return false;
        return true;
    }
};

// Two per slot, the latest first, so two names sharing a slot do not keep
// pushing each other out; a slot fills one cache line.
struct alignas(64) HintPair {
    PosHint latest;
    PosHint before;
};

HintPair& hintsFor(const Dictionary& dict, const QString& name) {
    constexpr int kBits = 9;  // room for every name the rules use
    thread_local std::array<HintPair, size_t(1) << kBits> hints;
    const auto key =
        reinterpret_cast<std::uintptr_t>(name.constData()) * 31 + reinterpret_cast<std::uintptr_t>(&dict);
    return hints[(std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
}

}  // namespace

int fieldPos(const Dictionary& dict, const QString& name) {
    const int kept = name.size() <= kLongestRemembered ? keptNumber(dict) : 0;
    if (kept == 0 || kept > 255 || dict.size() > 65535) return searchFieldPos(dict, name);
    HintPair& hints = hintsFor(dict, name);
    if (hints.latest.holds(kept, name)) return hints.latest.pos;
    if (hints.before.holds(kept, name)) return hints.before.pos;
    PosHint found;
    found.dict = static_cast<std::uint8_t>(kept);
    found.size = static_cast<std::uint8_t>(name.size());
    found.pos = static_cast<std::uint16_t>(searchFieldPos(dict, name));
    for (int i = 0; i < found.size; ++i) found.text[i] = name.constData()[i].unicode();
    hints.before = hints.latest;
    hints.latest = found;
    return found.pos;
}

const FieldDef* fieldDef(const Dictionary& dict, const QString& name) {
    const int pos = fieldPos(dict, name);
    return pos == 0 ? nullptr : &dict[pos - 1];
}

FieldKey::FieldKey(const QString& table, const QString& name)
    : name_(name), dict_(&dictionary(table)), pos_(fieldPos(*dict_, name)) {
    assert(pos_ > 0 && "a field key names a field of its table's dictionary");
}

namespace {

// The value at a field's place; null when the dictionary or the values lack it.
const Value* valueAtPos(const Values& values, int pos) {
    if (pos == 0 || pos > static_cast<int>(values.size())) return nullptr;
    return &values[static_cast<size_t>(pos - 1)];
}

const Value* valueAt(const Dictionary& dict, const Values& values, const QString& name) {
    return valueAtPos(values, fieldPos(dict, name));
}

const Value* valueAt(const Dictionary& dict, const Values& values, const FieldKey& key) {
    return valueAtPos(values, key.posIn(dict));
}

Value& slotFor(Values& values, const QString& name, int pos) {
    if (pos == 0 || pos > static_cast<int>(values.size()))
        throw runtime::RuntimeError(QStringLiteral("Variable no existe"), 14, 1003, 0, {}, name,
                                    QStringLiteral("BASE"))
            .raisedHere();
    return values[static_cast<size_t>(pos - 1)];
}

// The typed reads of a value found in place (or not).
runtime::Decimal numberIn(const Value* v) {
    return !v || v->isNil() ? runtime::Decimal() : v->number();
}
bool flagIn(const Value* v) {
    return !v || v->isNil() ? false : v->logical();
}
runtime::Date dateIn(const Value* v) {
    return !v || v->isNil() ? runtime::Date() : v->date();
}
QString textIn(const Value* v) {
    return !v || v->isNil() ? QString() : v->text();
}

}  // namespace

Value valueOf(const Dictionary& dict, const Values& values, const QString& name) {
    const Value* v = valueAt(dict, values, name);
    return v ? *v : Value();
}

void setValue(const Dictionary& dict, Values& values, const QString& name, const Value& value) {
    slotFor(values, name, fieldPos(dict, name)) = value;
}

void setValue(const Dictionary& dict, Values& values, const QString& name, Value&& value) {
    slotFor(values, name, fieldPos(dict, name)) = std::move(value);
}

runtime::Decimal numberOf(const Dictionary& dict, const Values& values, const QString& name) {
    return numberIn(valueAt(dict, values, name));
}

bool flagOf(const Dictionary& dict, const Values& values, const QString& name) {
    return flagIn(valueAt(dict, values, name));
}

runtime::Date dateOf(const Dictionary& dict, const Values& values, const QString& name) {
    return dateIn(valueAt(dict, values, name));
}

QString textOf(const Dictionary& dict, const Values& values, const QString& name) {
    return textIn(valueAt(dict, values, name));
}

Value valueOf(const Dictionary& dict, const Values& values, const FieldKey& key) {
    const Value* v = valueAt(dict, values, key);
    return v ? *v : Value();
}

void setValue(const Dictionary& dict, Values& values, const FieldKey& key, Value&& value) {
    slotFor(values, key.name(), key.posIn(dict)) = std::move(value);
}

runtime::Decimal numberOf(const Dictionary& dict, const Values& values, const FieldKey& key) {
    return numberIn(valueAt(dict, values, key));
}

bool flagOf(const Dictionary& dict, const Values& values, const FieldKey& key) {
    return flagIn(valueAt(dict, values, key));
}

runtime::Date dateOf(const Dictionary& dict, const Values& values, const FieldKey& key) {
    return dateIn(valueAt(dict, values, key));
}

QString textOf(const Dictionary& dict, const Values& values, const FieldKey& key) {
    return textIn(valueAt(dict, values, key));
}

Values emptyValues(const Dictionary& dict) {
    Values out;
    out.reserve(dict.size());
    for (const FieldDef& f : dict) out.push_back(QZVACIO(f));
    return out;
}

namespace {

// The length of a number's field text when the number has no more decimals
// than the field and few digits, as nearly every amount: nothing to round,
// so the length is counted from its digits. No value otherwise.
std::optional<int> plainFieldTextLength(const runtime::Decimal& number, int decimals) {
    constexpr std::int64_t kSmall = 1'000'000'000'000'000;  // 10^15
    const __int128 m = number.mantissa();
    const int scale = number.scale();
    if (decimals < 0 || decimals > runtime::Decimal::kMaxScale || scale < 0 || scale > decimals ||
        m >= kSmall || m <= -kSmall)
        return std::nullopt;
    // The field shows mantissa x 10^(decimals - scale) with `decimals` decimals.
    const std::int64_t magnitude = m < 0 ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
    // Digits counted against the powers of ten (below 10^15) rather than by
    // dividing: this runs for every number of every payslip.
    int digits = 1;
    for (std::int64_t power = 10; digits < 16 && magnitude >= power; power *= 10) ++digits;
    if (magnitude != 0) digits += decimals - scale;
    return (decimals > 0 ? std::max(digits, decimals + 1) + 1 : digits) + (m < 0 ? 1 : 0);
}

}  // namespace

bool fitsField(const FieldDef& field, const Value& value) {
    if (value.isNumeric()) {
        if (const std::optional<int> length = plainFieldTextLength(value.number(), field.decimals))
            return *length <= field.width;
        return value.number().fitsFieldText(field.width, field.decimals);
    }
    if (value.isCharacter()) {
        // Trailing blanks aside, counted without making the trimmed copy: each
        // blank is one character.
        const QString& text = value.text();
        // Each character (or surrogate pair) is at most one byte of the field,
        // so a text no longer than the width fits whatever it holds.
        if (text.size() <= field.width) return true;
        qsizetype blanks = 0;
        while (blanks < text.size() && text[text.size() - 1 - blanks] == u' ') ++blanks;
        return runtime::cp1252Length(text) - blanks <= field.width;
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

}  // namespace payroll
