#pragma once
// Text helpers the runtime offered the program.
#include <QString>

namespace runtime {

// The text without its trailing blanks (RTRIM), as field values are compared
// and shown.
inline QString trimRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ') --end;
    return text.left(end);
}

}  // namespace runtime
