#pragma once
// Readable failure messages for Qt and runtime values.
#include "runtime/Value.h"

#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace runtime {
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
