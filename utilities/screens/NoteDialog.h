#pragma once
// The note dialog of one day: the day's note in an edit, saved or deleted in the
// notes table, closing after a question when the text was changed and not saved.
// Also today's note at start-up, shown before the main window.
#include <QString>

#include "kit/MainWindow.h"
#include "runtime/Date.h"

class QWidget;

namespace kit {
class Memo;
}

namespace utilities {

// The note dialog of `day`, modal over `parent`; true when it was shown. A note
// that cannot be read is a stop box (title "Agenda") and no dialog; at start-up
// an empty note shows nothing.
bool QZNOTAEDITAR(const runtime::Date& day, bool atStart = false,
                  QWidget* parent = kit::MainWindow::current());

// Whether the note dialog may close: the note was saved or deleted in it, the
// edit holds the text read at opening, or the user answers yes to
// "Cerrar sin guardar los cambios?".
bool QZNOTACIERRA(const kit::Memo& edit, const QString& textRead, bool saved);

// Today's note, when it is not empty, over the main window (which the main
// window's initialisation shows only after it).
void QZINICIOAGENDA();

}  // namespace utilities
