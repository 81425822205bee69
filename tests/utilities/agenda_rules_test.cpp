// The agenda's pure rules: what makes a double click, which hit codes are days,
// the marks of the months shown, and the trace line.
#include "tests/utilities/NotesTestSupport.h"

#include "utilities/AgendaClicks.h"
#include "utilities/AgendaMarks.h"

using namespace utilities;

namespace notes_tests {
namespace {

TEST(AgendaRules, ADoubleClickIsTheSameDayWithinTheDoubleClickTimeInclusive) {
    const Date day(2026, 5, 20);
    const struct {
        Date last;
        qint64 elapsed;
        bool isDouble;
    } cases[] = {
        {day, 300, true},  {day, 0, true},       {day, 500, true},
        {day, 501, false}, {Date(), 300, false}, {Date(2026, 5, 21), 300, false},
        {day, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QZAGENDAESDOBLE(day, c.last, c.elapsed, 500), c.isDouble)
            << c.last.toDtos().toStdString() << " " << c.elapsed;
}

TEST(AgendaRules, OnlyCalendarDateCodesGiveADayGreyedDaysIncluded) {
    const Date day(2026, 4, 30);
    const struct {
        std::uint32_t code;
        bool isDay;
    } cases[] = {
        {mcht::kCalendarDate, true},     {mcht::kCalendarDatePrev, true}, {mcht::kCalendarDateNext, true},
        {mcht::kCalendarDay, false},     {mcht::kCalendar, false},        {mcht::kTitle, false},
        {mcht::kTitleButtonPrev, false}, {mcht::kTitleMonth, false},      {mcht::kNowhere, false},
    };
    for (const auto& c : cases) EXPECT_EQ(!dayOfHit(c.code, day).isEmpty(), c.isDay) << c.code;
    EXPECT_EQ(mcht::kCalendarDate, 0x20001u);
    EXPECT_EQ(mcht::kTitleButtonNext, 0x1010003u);
    EXPECT_EQ(mcht::kTitleButtonPrev, 0x2010003u);
}

TEST(AgendaRules, MarksCoverTheMonthsShownInFullOnly) {
    const std::vector<Date> noted = {
        Date(2026, 4, 30), Date(2026, 5, 1), Date(2026, 5, 31), Date(2026, 5, 12),
        Date(2026, 5, 12), Date(2026, 6, 1), Date(2025, 5, 12), Date()};
    const std::vector<MonthMarks> may = agendaMarks(Date(2026, 5, 1), Date(2026, 5, 31), noted);
    ASSERT_EQ(may.size(), 1u);
    EXPECT_EQ(markedDays(may[0]), (std::vector<int>{1, 12, 31}));

    const std::vector<MonthMarks> two = agendaMarks(Date(2026, 4, 1), Date(2026, 5, 31), noted);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(markedDays(two[0]), std::vector<int>{30});
    EXPECT_EQ(markedDays(two[1]), (std::vector<int>{1, 12, 31}));
    EXPECT_TRUE(agendaMarks(Date(), Date(), noted).empty());
}

TEST(AgendaRules, TraceLinesAreDateTimeTextAndCrLfAppended) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    runtime::Clock::setFixedNow(QDateTime(QDate(2026, 5, 20), QTime(9, 5, 3)));
    EXPECT_TRUE(QZDIALOGTRAZA(QStringLiteral("Nota: leer")));
    runtime::Clock::advanceMs(61000);
    EXPECT_TRUE(QZDIALOGTRAZA(QString()));
    EXPECT_EQ(fileBytes(QStringLiteral("qz_dialogos.log")),
              QByteArray("20-05-2026 09:05:03 Nota: leer\r\n20-05-2026 09:06:04 \r\n"));

    // A trace that cannot be written costs the line and nothing else.
    ASSERT_TRUE(QFile::remove(QStringLiteral("qz_dialogos.log")));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("qz_dialogos.log")));
    EXPECT_TRUE(QZDIALOGTRAZA(QStringLiteral("Nota: cerrada")));
    runtime::Clock::reset();
    QDir::setCurrent(previous);
}

}  // namespace
}  // namespace notes_tests
