#pragma once
// A value of one of the four field kinds — text (C), number (N), date (D),
// logical (L) — or nil, as the program's records and forms hold them.
#include "runtime/Date.h"
#include "runtime/Decimal.h"

#include <QString>

#include <concepts>
#include <variant>

namespace runtime {

class Value {
public:
    enum class Kind { Nil, Character, Numeric, Date, Logical };

    Value() = default;                                           // nil
    Value(QString text) : data_(std::move(text)) {}              // NOLINT: implicit by design
    Value(const char* utf8) : data_(QString::fromUtf8(utf8)) {}  // NOLINT (not bool)
    Value(Decimal number) : data_(number) {}                     // NOLINT
    template <WholeNumber T>
    Value(T number) : data_(Decimal(number)) {}  // NOLINT: an integer is a number, not a logical
    Value(runtime::Date date) : data_(date) {}   // NOLINT
    Value(bool logical) : data_(logical) {}      // NOLINT
    Value(double) = delete;                      // amounts never go through binary floating point

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNil() const { return kind() == Kind::Nil; }
    bool isCharacter() const { return kind() == Kind::Character; }
    bool isNumeric() const { return kind() == Kind::Numeric; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isLogical() const { return kind() == Kind::Logical; }
    // 'C', 'N', 'D', 'L', or 'U' for nil (VALTYPE).
    char typeLetter() const;

    // The content; asking for another kind than the value's throws RuntimeError
    // (argument error), as the runtime did on a type mismatch. Inline: the
    // program reads values everywhere.
    const QString& text() const { return get<QString>("Value::text"); }
    const Decimal& number() const { return get<Decimal>("Value::number"); }
    const runtime::Date& date() const { return get<runtime::Date>("Value::date"); }
    bool logical() const { return get<bool>("Value::logical"); }

    // EMPTY(): text of blanks, tabs, CR and LF only (or none), zero, the empty
    // date, false, or nil.
    bool isEmpty() const;

    // The empty value of a field of the given type ('C', 'N', 'D', 'L'; 'M' memo
    // gives an empty text; case does not matter): blanks of its width, 0 (with
    // the field's decimals as its scale), the empty date or false. Any other
    // type gives nil.
    static Value emptyFor(char type, int width, int decimals = 0);

    // Same kind and same content; texts compare exactly (trailing blanks count),
    // numbers by value (1.50 == 1.5).
    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    [[noreturn]] static void throwWrongKind(const char* asked);
    template <typename T>
    const T& get(const char* asked) const {
        if (const T* p = std::get_if<T>(&data_)) return *p;
        throwWrongKind(asked);
    }

    std::variant<std::monostate, QString, Decimal, runtime::Date, bool> data_;
};

}  // namespace runtime
