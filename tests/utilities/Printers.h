#pragma once
// Readable failure messages for the texts, numbers and dates of the utilities' tests.
#include <QString>

#include <ostream>

#include "runtime/Date.h"
#include "runtime/Decimal.h"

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
}  // namespace runtime
