#pragma once
// The agenda: a month calendar with the days that have a note in bold; a double
// click on a day, or "Ver / editar nota", opens that day's note dialog.
#include <vector>

#include "runtime/Date.h"

namespace utilities {

class QzAgendaCalendar;

// The agenda dialog "Agenda - F10" (modal).
void QZCALENDARIO();

// Recomputes the calendar's marks from the noted days and shows them; true.
bool QZAGENDAREFRESCA(QzAgendaCalendar& calendar, const std::vector<runtime::Date>& notedDays);
// Recomputes the calendar's marks of the months it shows in full.
void QZAGENDAMARCAS(QzAgendaCalendar& calendar, const std::vector<runtime::Date>& notedDays);

}  // namespace utilities
