#pragma once
// Characters the tables can hold: those of Windows-1252. Edit controls refuse the
// others as they are typed or pasted, so nothing is changed silently on save.
#include <QString>

namespace kit {

bool isWindows1252(QChar c);
// `text` without the characters outside Windows-1252.
QString keepWindows1252(const QString& text);

}  // namespace kit
