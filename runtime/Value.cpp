#include "runtime/Value.h"

#include "runtime/RuntimeError.h"

namespace runtime {
namespace {

[[noreturn]] void throwWrongKind(const char* asked) {
    throw RuntimeError(QStringLiteral("Argumento erróneo"), kEgArg, 0, 0, {}, QString::fromLatin1(asked),
                       QStringLiteral("BASE"))
        .raisedHere();
}

template <typename T>
const T& get(const auto& data, const char* asked) {
    if (const T* p = std::get_if<T>(&data)) return *p;
    throwWrongKind(asked);
}

}  // namespace

char Value::typeLetter() const {
    switch (kind()) {
        case Kind::Character:
            return 'C';
        case Kind::Numeric:
            return 'N';
        case Kind::Date:
            return 'D';
        case Kind::Logical:
            return 'L';
        case Kind::Nil:
            break;
    }
    return 'U';
}

const QString& Value::text() const {
    return get<QString>(data_, "Value::text");
}

const Decimal& Value::number() const {
    return get<Decimal>(data_, "Value::number");
}

const runtime::Date& Value::date() const {
    return get<runtime::Date>(data_, "Value::date");
}

bool Value::logical() const {
    return get<bool>(data_, "Value::logical");
}

bool Value::isEmpty() const {
    switch (kind()) {
        case Kind::Nil:
            return true;
        case Kind::Character:
            for (QChar c : text())
                if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
            return true;
        case Kind::Numeric:
            return number().isZero();
        case Kind::Date:
            return date().isEmpty();
        case Kind::Logical:
            return !logical();
    }
    return true;
}

Value Value::emptyFor(char type, int width, int decimals) {
    switch (type) {
        case 'C':
        case 'c':
            return Value(QString(qMax(width, 0), u' '));
        case 'M':
        case 'm':
            return Value(QString());
        case 'N':
        case 'n':
            return Value(Decimal::fromScaled(0, qBound(0, decimals, Decimal::kMaxScale)));
        case 'D':
        case 'd':
            return Value(runtime::Date());
        case 'L':
        case 'l':
            return Value(false);
        default:
            return Value();
    }
}

}  // namespace runtime
