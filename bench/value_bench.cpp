// The conversions between stored field bytes and runtime values, one at a
// time, as every record read and written by the batch payroll and the panels
// goes through them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/Cp1252.h"
#include "runtime/FieldValue.h"

namespace {

using runtime::Date;
using runtime::Decimal;
using runtime::Value;
using namespace runtime::literals;

// Describes a field without needing a table. Text and date fields leave decimals at 0; width and
// decimals are narrowed to 16 and 8 bits, so they must fit there.
dbf::FieldInfo field(char type, int width, int decimals = 0) {
    dbf::FieldInfo f;
    f.name = "CAMPO";
    f.type = type;
    f.width = uint16_t(width);
    f.decimals = uint8_t(decimals);
    return f;
}

// Amounts as a payslip holds them: cents, a few thousands, some negative.
std::vector<Decimal> amounts() {
    std::vector<Decimal> out;
    for (int i = 0; i < 64; ++i)
        out.push_back(Decimal::fromScaled((i % 7 == 0 ? -1 : 1) * (123456 + 7919 * i), 2));
    return out;
}

void BM_ReadTextField(benchmark::State& state) {
    const dbf::FieldInfo f = field('C', 40);
    const std::string bytes =
        "TRABAJADORA 1234 CA\xD1"
        "ADA                 ";  // Windows-1252
    for (auto _ : state) benchmark::DoNotOptimize(runtime::valueFromField(f, bytes));
}
BENCHMARK(BM_ReadTextField);

void BM_ReadNumericField(benchmark::State& state) {
    const dbf::FieldInfo f = field('N', 12, 2);
    // Right-aligned to the full width of 12, as a numeric field is stored.
    const std::string bytes = "     1234.56";
    for (auto _ : state) benchmark::DoNotOptimize(runtime::valueFromField(f, bytes));
}
BENCHMARK(BM_ReadNumericField);

void BM_ReadDateField(benchmark::State& state) {
    const dbf::FieldInfo f = field('D', 8);
    // Year, month and day as eight digits, without separators.
    const std::string bytes = "20260331";
    for (auto _ : state) benchmark::DoNotOptimize(runtime::valueFromField(f, bytes));
}
BENCHMARK(BM_ReadDateField);

void BM_EmptyTextValue(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Value::emptyFor('C', 40));
}
BENCHMARK(BM_EmptyTextValue);

void BM_WriteTextField(benchmark::State& state) {
    const dbf::FieldInfo f = field('C', 40);
    // Shorter than the 40 characters of the field, as most real names are, and with one letter
    // outside ASCII.
    const Value v(QStringLiteral("TRABAJADORA 1234 CAÑADA"));
    // Made before the loop, as in the other write benchmarks, so that building the string is not
    // timed.
    const QString file = QStringLiteral("HNOMINA.DBF");
    for (auto _ : state) benchmark::DoNotOptimize(runtime::fieldBytes(f, v, file));
}
BENCHMARK(BM_WriteTextField);

void BM_WriteNumericField(benchmark::State& state) {
    const dbf::FieldInfo f = field('N', 12, 2);
    std::vector<Value> values;
    // The amounts are wrapped in values beforehand; the loop then measures only the conversion to
    // bytes.
    for (const Decimal& d : amounts()) values.emplace_back(d);
    const QString file = QStringLiteral("HNOMINA.DBF");
    size_t i = 0;
    // The index runs round the 64 amounts, so the branch predictor and caches do not see one
    // single value. The cost of the modulo is part of each pass.
    for (auto _ : state) benchmark::DoNotOptimize(runtime::fieldBytes(f, values[i++ % values.size()], file));
}
BENCHMARK(BM_WriteNumericField);

void BM_WriteDateField(benchmark::State& state) {
    const dbf::FieldInfo f = field('D', 8);
    const Value v(Date(2026, 3, 31));
    const QString file = QStringLiteral("HNOMINA.DBF");
    for (auto _ : state) benchmark::DoNotOptimize(runtime::fieldBytes(f, v, file));
}
BENCHMARK(BM_WriteDateField);

void BM_NumberFitsField(benchmark::State& state) {
    const std::vector<Decimal> values = amounts();
    size_t i = 0;
    // The longest amount, -6223.53, takes eight characters, so all of them fit in nine and only
    // the successful case is measured.
    for (auto _ : state) benchmark::DoNotOptimize(values[i++ % values.size()].fitsFieldText(9, 2));
}
BENCHMARK(BM_NumberFitsField);

void BM_ProductRoundedToCents(benchmark::State& state) {
    const std::vector<Decimal> values = amounts();
    const Decimal rate = 4.70_dec;
    size_t i = 0;
    // Rounds once, at the end: 1313.75 * 4.70 / 100 = 61.74625, which becomes 61.75. Rounding an
    // earlier step could shift the last cent.
    for (auto _ : state) benchmark::DoNotOptimize((values[i++ % values.size()] * rate / 100).round2());
}
BENCHMARK(BM_ProductRoundedToCents);

void BM_ShareOfTotal(benchmark::State& state) {
    const std::vector<Decimal> values = amounts();
    const Decimal total = 98765.43_dec;
    size_t i = 0;
    // Such a quotient has no short decimal form, 1313.75 / 98765.43 being 0.0133017..., so the
    // call has to say how far to carry it.
    for (auto _ : state) benchmark::DoNotOptimize(values[i++ % values.size()].div(total, 6));
}
BENCHMARK(BM_ShareOfTotal);

void BM_ToCp1252(benchmark::State& state) {
    const QString text = QStringLiteral("CALLE DE LA CAÑADA REAL 12, 3º IZQ.    ");
    // Declared outside the loop, so the string can keep its memory from one pass to the next and
    // the conversion is not charged for a new allocation each time.
    std::string out;
    for (auto _ : state) benchmark::DoNotOptimize(runtime::toCp1252(text, &out));
}
BENCHMARK(BM_ToCp1252);

void BM_FromCp1252(benchmark::State& state) {
    const std::string bytes =
        "CALLE DE LA CA\xD1"
        "ADA REAL 12, 3\xBA IZQ.    ";
    for (auto _ : state) benchmark::DoNotOptimize(runtime::fromCp1252(bytes));
}
BENCHMARK(BM_FromCp1252);

}  // namespace

// Supplies main. Unlike the benchmarks that work on tables, these conversions need no application
// object or data folder.
BENCHMARK_MAIN();
