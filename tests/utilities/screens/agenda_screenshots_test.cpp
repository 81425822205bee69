// Pictures of the agenda with noted days in bold and of a note dialog, for the
// documentation: run with NODIRA_SCREENSHOT_DIR set (under a real X server for
// true fonts).
#include "tests/utilities/screens/AgendaTestSupport.h"

#include <QApplication>

#include "kit/AppFonts.h"

using namespace utilities;

namespace notes_tests {
namespace {

class AgendaScreenshots : public AgendaScreens {
protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("NODIRA_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "set NODIRA_SCREENSHOT_DIR to save agenda-*.png";
        AgendaScreens::SetUp();
        QDir().mkpath(folder_);
        FontNormal = kit::uiFont(14, false);
        for (int day : {4, 12, 15, 22, 29}) appendNote(Date(2026, 5, day), QStringLiteral("Nota"));
        appendNote(Date(2026, 5, 20),
                   QStringLiteral("Pagar la cuota de la Seguridad Social de Lucía.\r\nLlamar a la gestoría "
                                  "por el contrato de Carmen (jornada de 20 horas).\r\n\r\nRecibo de abril: "
                                  "firmado."));
    }
    void TearDown() override {
        FontNormal.reset();
        AgendaScreens::TearDown();
    }
    void save(QWidget& widget, const char* name) {
        QApplication::processEvents();
        const QString file = QDir(folder_).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
    }
    QString folder_;
};

TEST_F(AgendaScreenshots, TheCalendarWithNotedDaysAndANoteDialog) {
    AgendaRun agenda(
        [&](kit::Dialog& dialog, QzAgendaCalendar& calendar) {
            save(dialog, "agenda-calendar.png");
            clickDay(calendar, kToday);
            runtime::Clock::advanceMs(300);
            clickDay(calendar, kToday);
        },
        [&](kit::Dialog& note) {
            save(note, "agenda-note.png");
            note.end(false);
        });
    agenda.run();
    EXPECT_EQ(agenda.noteTitles, QStringList{QStringLiteral("Anotacion - 20-05-2026")});
}

}  // namespace
}  // namespace notes_tests
