#include "shell/PanelLists.h"
#include "shell/ModuleState.h"

#include <map>

#include "runtime/Database.h"
#include "runtime/Picture.h"
#include "runtime/Text.h"

namespace shell {

using runtime::Database;
using runtime::Decimal;

namespace {

// @E swaps the decimal and thousands marks, so 1234.5 reads 1.234,50.
const QString kAmountPicture = QStringLiteral("@E 999,999.99");

QString amount(const Decimal& value) {
    return runtime::transform(runtime::Value(value), kAmountPicture);
}

// A number right-aligned in `width` characters, as STR() shows it.
QString whole(const Decimal& value, int width) {
    return value.toStr(width, 0);
}

// A value that is not numeric counts as a default Decimal, so number() is never asked of one.
Decimal numberOf(runtime::WorkArea& area, const QString& field) {
    const runtime::Value value = area.fieldGet(field);
    return value.isNumeric() ? value.number() : Decimal();
}

}  // namespace

TableListSource::TableListSource(QString alias, std::vector<ListField> fields, QObject* parent)
    : QObject(parent), alias_(std::move(alias)), fields_(std::move(fields)), rows_(alias_) {}

void TableListSource::reload() {
    cells_.clear();
    runtime::WorkArea* area = Database::area(alias_);
    if (!area) {
        rows_.clear();
        return;
    }
    const uint32_t kept = area->recNo();
    rows_.reload();
    area->goTo(kept);
}

QString TableListSource::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= int(fields_.size())) return {};
    auto cached = cells_.find(row);
    if (cached == cells_.end()) {
        runtime::WorkArea* area = Database::area(alias_);
        if (!area) return {};
        const uint32_t kept = area->recNo();
        area->goTo(rows_.record(row));
        QStringList texts;
        for (const ListField& field : fields_) {
            const runtime::Value value = area->fieldGet(field.name);
            QString text =
                field.isDate && value.isDate() ? value.date().toText() : runtime::transform(value, QString());
            // Fields are blank-padded: trailing blanks would only make the view elide the text.
            if (!field.isDate) text = runtime::trimRight(text);
            texts << text;
        }
        area->goTo(kept);
        cached = cells_.emplace(row, texts).first;
    }
    return cached->second.value(column);
}

qint64 TableListSource::recordId(int row) const {
    return qint64(rows_.record(row));
}

int TableListSource::rowOfRecord(qint64 id) const {
    return rows_.rowOf(uint32_t(id));
}

void TableListSource::goTo(int row) {
    runtime::WorkArea* area = Database::area(alias_);
    const uint32_t record = rows_.record(row);
    if (area && record) area->goTo(record);
}

QString PayslipSource::cell(int row, int column) const {
    return QZNOMCEL(row + 1, column + 1);
}

qint64 PayslipSource::recordId(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    const PayslipRow& r = moduleState().PayslipRows[size_t(row)];
    // Total rows have no record: a negative identity that no payslip carries.
    return r.kind == QLatin1Char('N') ? qint64(r.record) : -qint64(row) - 1;
}

int QZPRNOMROWS(uint32_t record) {
    runtime::WorkArea& payslips = Database::require(QStringLiteral("HNOMINA"));
    const uint32_t kept = payslips.recNo();
    moduleState().PayslipRows.clear();

    // One walk reads the scope; the years' sums are taken over all of it.
    std::vector<PayslipRow> months;
    std::map<QString, PayslipRow> totals;
    for (payslips.goTop(); !payslips.eof(); payslips.skip()) {
        PayslipRow row;
        row.kind = QLatin1Char('N');
        row.record = payslips.recNo();
        row.period = payslips.fieldGet(QStringLiteral("AnMes")).text();
        row.days = numberOf(payslips, QStringLiteral("TDias"));
        row.pay = numberOf(payslips, QStringLiteral("TotDev"));
        row.socialSecurity = numberOf(payslips, QStringLiteral("TotTra"));
        row.withholding = numberOf(payslips, QStringLiteral("ImpIRPF"));
        row.net = numberOf(payslips, QStringLiteral("Liquido"));
        PayslipRow& total = totals[row.period.left(4)];
        total.kind = QLatin1Char('A');
        total.period = row.period.left(4);
        total.days += row.days;
        total.pay += row.pay;
        total.socialSecurity += row.socialSecurity;
        total.withholding += row.withholding;
        total.net += row.net;
        months.push_back(row);
    }

    int found = 0;
    for (size_t i = 0; i < months.size(); ++i) {
        const QString previousYear = i > 0 ? months[i - 1].period.left(4) : QString();
        if (i > 0 && months[i].period.left(4) != previousYear)
            moduleState().PayslipRows.push_back(totals[previousYear]);
        moduleState().PayslipRows.push_back(months[i]);
        if (record && months[i].record == record) found = int(moduleState().PayslipRows.size());
    }
    if (!months.empty()) moduleState().PayslipRows.push_back(totals[months.back().period.left(4)]);

    if (kept >= 1 && kept <= payslips.lastRec()) payslips.goTo(kept);
    return record ? found : 0;
}

QString QZNOMCEL(int row, int column) {
    if (!moduleState().PayslipBrowse || row < 1 || row > int(moduleState().PayslipRows.size())) return {};
    const PayslipRow& r = moduleState().PayslipRows[size_t(row - 1)];
    const bool total = r.kind == QLatin1Char('A');
    switch (column) {
        case 1:
            return total ? QStringLiteral("AÑO ") + r.period
                         : r.period.mid(4, 2) + QLatin1Char('/') + r.period.left(4);
        case 2:
            return whole(r.days, total ? 3 : 2);
        case 3:
            return amount(r.pay);
        case 4:
            return amount(r.socialSecurity);
        case 5:
            return amount(r.withholding);
        case 6:
            return amount(r.net);
        default:
            return {};
    }
}

kit::RowColors QZNOMCLR(int row) {
    if (row >= 1 && row <= int(moduleState().PayslipRows.size()) &&
        moduleState().PayslipRows[size_t(row - 1)].kind == QLatin1Char('A'))
        return {Qt::black, QColor(255, 140, 0)};
    return {Qt::black, row % 2 == 0 ? QColor(255, 255, 150) : QColor(255, 255, 200)};
}

void QZNOMCHG() {
    if (!moduleState().PayslipBrowse) return;
    const int row = moduleState().PayslipBrowse->currentRow();
    if (row < 0 || row >= int(moduleState().PayslipRows.size())) return;
    const PayslipRow& r = moduleState().PayslipRows[size_t(row)];
    if (r.kind == QLatin1Char('N')) Database::require(QStringLiteral("HNOMINA")).goTo(r.record);
}

bool QZNOMOK() {
    if (!moduleState().PayslipBrowse || moduleState().PayslipRows.empty()) return false;
    runtime::WorkArea* payslips = Database::area(QStringLiteral("HNOMINA"));
    if (!payslips || payslips->eof()) return false;
    const int row = moduleState().PayslipBrowse->currentRow();
    return row >= 0 && row < int(moduleState().PayslipRows.size()) &&
           moduleState().PayslipRows[size_t(row)].kind == QLatin1Char('N');
}

}  // namespace shell
