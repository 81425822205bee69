#include "utilities/screens/AgendaDialog.h"

#include <algorithm>

#include "kit/AppFonts.h"
#include "kit/Dialog.h"
#include "records/screens/Buttons.h"
#include "runtime/Clock.h"
#include "utilities/AgendaNotes.h"
#include "utilities/DialogTrace.h"
#include "utilities/ModuleState.h"
#include "utilities/screens/AgendaCalendar.h"
#include "utilities/screens/ButtonFit.h"
#include "utilities/screens/NoteDialog.h"

namespace utilities {

using runtime::Date;

namespace {

bool noteDialogOpen(const Date& day) {
    const std::vector<Date>& open = moduleState().openNoteDays;
    return std::find(open.begin(), open.end(), day) != open.end();
}

// "Ver / editar nota" and the double-click action: the note dialog of the
// calendar's day over the agenda, then the marks from the table again (not
// when no dialog opened: the table was not readable a moment ago, and nothing
// changed). A day whose note dialog is already open (today's note at start-up,
// under the agenda) gets no second one: saving both would refuse the second as
// changed elsewhere.
void openNote(QzAgendaCalendar& calendar, kit::Dialog& agenda, std::vector<Date>& notedDays) {
    const Date day = calendar.date();
    if (noteDialogOpen(day)) {
        QZDIALOGTRAZA(QStringLiteral("Agenda: nota del dia %1 ya abierta").arg(day.toDtos()));
        return;
    }
    if (!QZNOTAEDITAR(day, false, &agenda)) return;
    notedDays = QZNOTASFECHAS();
    QZAGENDAREFRESCA(calendar, notedDays);
}

}  // namespace

void QZAGENDAMARCAS(QzAgendaCalendar& calendar, const std::vector<Date>& notedDays) {
    calendar.setDayMarks(agendaMarks(calendar.firstFullDay(), calendar.lastFullDay(), notedDays));
}

bool QZAGENDAREFRESCA(QzAgendaCalendar& calendar, const std::vector<Date>& notedDays) {
    QZAGENDAMARCAS(calendar, notedDays);
    calendar.sendMarks();
    return true;
}

void QZCALENDARIO() {
    std::vector<Date> notedDays = QZNOTASFECHAS();

    kit::DialogPtr dialog = kit::Dialog::inCode(QStringLiteral("Agenda - F10"), QSize(260, 240));
    if (FontNormal) dialog->setDialogFont(*FontNormal);
    QzAgendaCalendar& calendar = QzAgendaCalendar::create(*dialog, QRect(8, 8, 240, 190));  // on today
    // The day states always see the latest list of noted days.
    calendar.setDayStates([&notedDays](QzAgendaCalendar& shown) { QZAGENDAMARCAS(shown, notedDays); });
    calendar.setDoubleClickAction([&](QzAgendaCalendar& clicked) {
        QZDIALOGTRAZA(QStringLiteral("Agenda: doble clic ") + clicked.date().toDtos());
        openNote(clicked, *dialog, notedDays);
    });

    // The row of buttons under the calendar.
    const auto button = [&](int left, int width, const QString& caption, const QString& bitmap,
                            std::function<void()> action) {
        fitCaption(records::QZBOTON(*dialog, 210, left, width, 24, caption, bitmap, std::move(action)));
    };
    button(8, 65, QStringLiteral("Hoy"), QStringLiteral("UNDO"), [&] {
        calendar.setSelected(runtime::Clock::today());
        QZAGENDAREFRESCA(calendar, notedDays);
    });
    button(80, 100, QStringLiteral("Ver / editar nota"), QStringLiteral("NOTAS"),
           [&] { openNote(calendar, *dialog, notedDays); });
    button(186, 60, QStringLiteral("Cerrar"), QStringLiteral("SALIR"), [&] { dialog->end(false); });
    dialog->onInit([&] { QZAGENDAREFRESCA(calendar, notedDays); });
    dialog->run();
}

}  // namespace utilities
