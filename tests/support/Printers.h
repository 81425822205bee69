#pragma once
// Readable failure messages for the texts and runtime values the tests compare.
#include "runtime/Date.h"
#include "runtime/Decimal.h"
#include "runtime/Value.h"

#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace runtime {
inline void PrintTo(const Decimal& number, std::ostream* out) {
    *out << number.toString().toStdString();
}
inline void PrintTo(const Date& date, std::ostream* out) {
    *out << date.toText().toStdString();
}
inline void PrintTo(const Value& value, std::ostream* out) {
    *out << value.typeLetter() << ':';
    switch (value.kind()) {
        case Value::Kind::Character:
            *out << '"' << value.text().toStdString() << '"';
            break;
        case Value::Kind::Numeric:
            *out << value.number().toString().toStdString();
            break;
        case Value::Kind::Date:
            *out << value.date().toText().toStdString();
            break;
        case Value::Kind::Logical:
            *out << (value.logical() ? ".T." : ".F.");
            break;
        case Value::Kind::Nil:
            *out << "NIL";
            break;
    }
}
}  // namespace runtime
