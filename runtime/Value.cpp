#include "runtime/Value.h"

#include "runtime/RuntimeError.h"

#include <array>

namespace runtime {
namespace {

// Texts of blanks for the usual field widths, made once and shared: every
// empty record the program prepares holds one per text field, and a shared
// copy costs no allocation. Wider ones are made when asked for. Each thread
// has its own: threads copying one text would all count on the same memory.
constexpr int kSharedBlankWidths = 256;

QString blanks(int width) {
    thread_local const std::array<QString, kSharedBlankWidths> shared = [] {
        std::array<QString, kSharedBlankWidths> texts;
        for (int w = 0; w < kSharedBlankWidths; ++w) texts[size_t(w)] = QString(w, u' ');
        return texts;
    }();
    return width < kSharedBlankWidths ? shared[size_t(width)] : QString(width, u' ');
}

}  // namespace

void Value::throwWrongKind(const char* asked) {
    throw RuntimeError(QStringLiteral("Argumento erróneo"), kEgArg, 0, 0, {}, QString::fromLatin1(asked),
                       QStringLiteral("BASE"))
        .raisedHere();
}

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
            return Value(blanks(qMax(width, 0)));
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
