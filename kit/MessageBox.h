#pragma once
// Message boxes of the kit: information, stop, alert and the yes/no question.
#include <QString>

namespace kit {

bool MsgYesNo(const QString& text, const QString& title);
void MsgInfo(const QString& text, const QString& title);
void MsgStop(const QString& text, const QString& title);
void MsgAlert(const QString& text, const QString& title);

} // namespace kit
