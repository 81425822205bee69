#pragma once
// The batch payroll: every payslip of the program is made here, for one
// relation or for all, all or nothing: built and calculated in maintenance
// mode, staged as a complete new payslip table in a recovery folder, checked,
// indexed and swapped in under the install journal.
#include <QString>

#include <optional>
#include <vector>

#include "payroll/NewPayslips.h"
#include "payroll/RecordValues.h"
#include "runtime/Value.h"

namespace payroll {

// A payslip of the month that already exists.
struct ExistingPayslip {
    QString relationKey;  // ClaveNom as stored
    QString month;        // YYYYMM
    QString employer;     // employer name + " (" + number + ")", or the number alone
    QString worker;       // Nombre without trailing blanks
    uint32_t record = 0;  // record number in HNOMINA
};

// The month a year and month typed into the month prompt name, as YYYYMM; no value after the stop box
// "Indique un año y mes válidos." when they are not a year 1900 to 2100 and a month 1 to 12.
std::optional<QString> promptedMonth(const runtime::Value& year, const runtime::Value& month);

// The batch for a month YYYYMM and a relation key (empty: all relations).
// Shows its closing message; true when the payslips were installed.
bool QZNOMLOTE(const QString& month, const QString& relationKey);

// The calculated payslip of the current HTRABAJA record for a month, or no
// value after its message.
std::optional<Values> QZNOMMODELO(const QString& month);
// The same for the card at recno, made on a worker thread from the batch
// census alone: it touches no table and shows nothing. Whatever would need the
// GUI thread (a message, a rate table not chosen and checked yet) raises,
// and the card is then made there with QZNOMMODELO. The payslip is made in
// storage's memory (a worker passes its last payslip's: memory new to a
// thread grows by small steps, each of which stops every thread).
Values QZNOMMODELOAPARTE(const QString& month, uint32_t recno, Values storage);

// The payslips of a month (and relation, when given) that are not deleted.
std::vector<ExistingPayslip> QZNOMDUPLICADAS(const QString& month, const QString& relationKey);

// One line per existing payslip: employer / worker [key], CR LF.
QString QZDUPTEXTO(const std::vector<ExistingPayslip>& existing);

// A new recovery folder "RECUPERACION\NOM<date><time><counter>\", or empty.
QString QZTMPNOM();

// Stages, checks, indexes and installs the new payslip table; false after its
// own message (title "Lote de nóminas").
[[nodiscard]] bool QZNOMPUBLICA(const NewPayslips& payslips, const QString& folder,
                                const std::vector<ExistingPayslip>& existing);
// The places of the fields in a record of the staged payslip table, which
// the new payslips are rendered into.
std::vector<dbf::FieldInfo> stagedPayslipLayout();
// The same for payslips given as values.
[[nodiscard]] bool QZNOMPUBLICA(const std::vector<Values>& payslips, const QString& folder,
                                const std::vector<ExistingPayslip>& existing);

// Equality of the checks: same kind; texts equal without trailing blanks;
// numbers closer than 0.00001; dates and logicals equal.
bool QZVALORIGUAL(const runtime::Value& a, const runtime::Value& b);

}  // namespace payroll
