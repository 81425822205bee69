#include "utilities/AgendaMarks.h"

namespace utilities {

using runtime::Date;

namespace {

int monthNumber(const Date& date) {
    return date.year() * 12 + date.month();
}

}  // namespace

std::vector<MonthMarks> agendaMarks(const Date& first, const Date& last, const std::vector<Date>& notedDays) {
    if (first.isEmpty() || last.isEmpty() || last < first) return {};
    std::vector<MonthMarks> rows(size_t(monthNumber(last) - monthNumber(first) + 1), MonthMarks{});
    for (const Date& day : notedDays) {
        if (day < first || day > last) continue;
        const int row = monthNumber(day) - monthNumber(first);
        // A row or day outside the rows is ignored.
        if (row < 0 || row >= int(rows.size()) || day.day() < 1 || day.day() > 31) continue;
        rows[size_t(row)][size_t(day.day() - 1)] = true;
    }
    return rows;
}

std::vector<int> markedDays(const MonthMarks& row) {
    std::vector<int> days;
    for (int day = 1; day <= 31; ++day)
        if (row[size_t(day - 1)]) days.push_back(day);
    return days;
}

}  // namespace utilities
