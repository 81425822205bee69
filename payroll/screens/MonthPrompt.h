#pragma once
// The month prompt of the batch payroll: the dialog "QZ_MES" asks a year, a month and whether
// every relation is wanted.
#include <QString>

#include <optional>

namespace payroll {

// The month prompt's answer: YYYYMM and whether all relations were asked for.
struct MonthChoice {
    QString month;
    bool allRelations = false;
};

// The month prompt (template "QZ_MES"); no value when cancelled or invalid.
std::optional<MonthChoice> QZPIDEMES(const QString& title, const QString& text);

}  // namespace payroll
