// The agenda with ten years of daily notes (3,650 records): the noted days read
// from the table, a change of month of the calendar with its marks recomputed
// and repainted, reading a day's note and opening its note dialog. The data
// folder is written afresh in a temporary folder for each run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QTemporaryDir>
#include <QTextCharFormat>

#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/support/BenchMain.h"
#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "kit/AppFonts.h"
#include "kit/Application.h"
#include "kit/Dialog.h"
#include "runtime/Database.h"
#include "runtime/Date.h"
#include "utilities/AgendaNotes.h"
#include "utilities/screens/AgendaCalendar.h"
#include "utilities/screens/AgendaDialog.h"
#include "utilities/screens/NoteDialog.h"

namespace {

using runtime::Database;
using runtime::Date;

constexpr int kDays = 3650;
const Date kFirstDay(2017, 1, 1);

// A day's note of 60 to 660 characters, over two lines.
QString noteOf(int n) {
    const QString words =
        QStringLiteral("Llamar a la gestoría por el contrato; pagar la cuota de la Seguridad Social. ");
    QString text = QStringLiteral("Día %1:\r\n").arg(n);
    while (text.size() < 60 + (n * 37) % 600) text += words;
    return text.left(60 + (n * 37) % 600);
}

class Folder {
public:
    static Folder& get() {
        static Folder folder;
        return folder;
    }
    QTemporaryDir dir;

private:
    Folder() {
        if (!dir.isValid()) throw std::runtime_error("no temporary folder");
        QDir::setCurrent(dir.path());
        Database::setDeletedHidden(true);
        if (!utilities::QZNOTASPREPARA()) throw std::runtime_error("the notes table was not prepared");
        Database::use(QStringLiteral("HNOTAS.DBF"), QStringLiteral("LLENAR"), runtime::ShareMode::Exclusive);
        runtime::WorkArea& area = Database::require(QStringLiteral("LLENAR"));
        for (int n = 0; n < kDays; ++n) {
            if (!area.append()) throw std::runtime_error("append refused");
            const QString text = noteOf(n);
            area.fieldPut(QStringLiteral("FECHA"), kFirstDay + n);
            for (int i = 0; i < utilities::kNotePieces; ++i)
                area.fieldPut(QStringLiteral("TEXTO%1").arg(i + 1),
                              text.mid(i * utilities::kNotePiece, utilities::kNotePiece)
                                  .leftJustified(utilities::kNotePiece, u' '));
        }
        area.commit();
        Database::close(QStringLiteral("LLENAR"));
        FontNormal = kit::uiFont(14, false);
    }
};

void BM_NotedDays(benchmark::State& state) {
    Folder::get();
    size_t days = 0;
    for (auto _ : state) days = utilities::QZNOTASFECHAS().size();
    state.counters["noted_days"] = double(days);
}
BENCHMARK(BM_NotedDays)->Unit(benchmark::kMillisecond);

// The agenda's calendar shown with the noted days as the dialog holds them;
// each change of month recomputes the marks from the whole list and repaints.
void BM_CalendarMonthChange(benchmark::State& state) {
    Folder::get();
    std::vector<Date> noted = utilities::QZNOTASFECHAS();
    kit::DialogPtr dialog = kit::Dialog::inCode(QStringLiteral("Agenda - F10"), QSize(260, 240));
    dialog->setDialogFont(*FontNormal);
    utilities::QzAgendaCalendar& calendar =
        utilities::QzAgendaCalendar::create(*dialog, QRect(8, 8, 240, 190));
    calendar.setDayStates(
        [&](utilities::QzAgendaCalendar& shown) { utilities::QZAGENDAMARCAS(shown, noted); });
    calendar.setSelected(QDate(2022, 6, 15));
    dialog->show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        if (step++ % 24 < 12)
            calendar.calendar()->showNextMonth();
        else
            calendar.calendar()->showPreviousMonth();
        calendar.calendar()->repaint();
    }
    int bold = 0;
    for (int day = 1; day <= 31; ++day)
        if (calendar.calendar()
                ->dateTextFormat(
                    QDate(calendar.calendar()->yearShown(), calendar.calendar()->monthShown(), day))
                .fontWeight() == QFont::Bold)
            ++bold;
    state.counters["bold_days"] = bold;
    dialog->hide();
}
BENCHMARK(BM_CalendarMonthChange)->Unit(benchmark::kMillisecond);

// Reading a note walks the table to the day's record: the last day is the worst case.
void BM_ReadDayNote(benchmark::State& state) {
    Folder::get();
    const Date day = kFirstDay + (state.range(0) ? kDays - 1 : kDays / 2);
    for (auto _ : state) benchmark::DoNotOptimize(utilities::QZNOTALEE(day));
}
BENCHMARK(BM_ReadDayNote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the note dialog of the last day, up to the dialog shown and running.
void BM_OpenNoteDialog(benchmark::State& state) {
    Folder::get();
    const Date day = kFirstDay + (kDays - 1);
    kit::Dialog::setHook([](kit::Dialog& dialog) { dialog.end(false); });
    for (auto _ : state) utilities::QZNOTAEDITAR(day, false, nullptr);
    kit::Dialog::setHook(nullptr);
}
BENCHMARK(BM_OpenNoteDialog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessChosen();
    kit::Application app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    FontNormal.reset();
    Database::closeAll();
    return 0;
}
