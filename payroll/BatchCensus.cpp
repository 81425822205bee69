#include "payroll/BatchCensus.h"

#include "runtime/Text.h"

#include "runtime/Database.h"

#include <utility>

namespace {

const BatchCensus* current = nullptr;
const std::vector<uint32_t> kNone;


template <class F>
void eachLiveRecord(runtime::WorkArea& area, F&& visit) {
    const uint32_t back = area.recNo();
    const uint32_t count = area.lastRec();
    for (uint32_t n = 1; n <= count; ++n) {
        area.goTo(n);
        if (!area.deleted()) visit(n);
    }
    area.goTo(back);
}

}  // namespace

BatchCensus::BatchCensus() : previous_(current) {
    runtime::WorkArea& workers = runtime::Database::require(QStringLiteral("HTRABAJA"));
    workersByKey_.reserve(static_cast<qsizetype>(workers.lastRec()));
    std::vector<std::pair<uint32_t, QString>> keys;
    keys.reserve(workers.lastRec());
    eachLiveRecord(workers, [&](uint32_t n) {
        const QString key = workers.fieldGet(QStringLiteral("ClaveTra")).text();
        workersByKey_[key].push_back(n);
        keys.emplace_back(n, key);
        if (workers.fieldGet(QStringLiteral("FamNum")).logical())
            family_.push_back({runtime::trimRight(key), workers.fieldGet(QStringLiteral("Antiguedad")).date(),
                               workers.fieldGet(QStringLiteral("FechaB")).date()});
    });
    sameKeyAs_.assign(size_t(workers.lastRec()) + 1, nullptr);
    for (const auto& [n, key] : keys) sameKeyAs_[n] = &*workersByKey_.constFind(key);
    keyPos_ = payroll::fieldPos(payroll::dictionary(QStringLiteral("HTRABAJA")), QStringLiteral("ClaveTra"));
    cardsComplete_ = true;
    for (const FieldDef& field : payroll::dictionary(QStringLiteral("HTRABAJA")))
        if (workers.fieldPos(field.name) == 0) cardsComplete_ = false;
    runtime::WorkArea& employers = runtime::Database::require(QStringLiteral("HEMPRESA"));
    employersByNumber_.reserve(static_cast<qsizetype>(employers.lastRec()));
    eachLiveRecord(employers, [&](uint32_t n) {
        employersByNumber_[runtime::trimRight(employers.fieldGet(QStringLiteral("NumCliente")).text())].push_back(n);
    });
    current = this;
}

BatchCensus::~BatchCensus() { current = previous_; }

const BatchCensus* BatchCensus::active() { return current; }

const std::vector<uint32_t>& BatchCensus::workersWithKey(const QString& key) const {
    // Usually the key of the card just read: the payslip being calculated.
    if (cardRecord_ != 0 && cardRecord_ < sameKeyAs_.size() && sameKeyAs_[cardRecord_] && keyPos_ > 0 &&
        size_t(keyPos_) <= card_.size()) {
        const runtime::Value& cardKey = card_[size_t(keyPos_ - 1)];
        if (cardKey.isCharacter() && cardKey.text() == key) return *sameKeyAs_[cardRecord_];
    }
    const auto it = workersByKey_.constFind(key);
    return it == workersByKey_.cend() ? kNone : *it;
}

const std::vector<uint32_t>& BatchCensus::employersWithNumber(const QString& number) const {
    const auto it = employersByNumber_.constFind(number);
    return it == employersByNumber_.cend() ? kNone : *it;
}

namespace {
QPair<QString, qint64> rateTableKey(const QString& year, const runtime::Date& lastDay) {
    return {year, lastDay.julianDay()};
}
}  // namespace

uint32_t BatchCensus::chosenRateTable(const QString& year, const runtime::Date& lastDay) const {
    return chosenTables_.value(rateTableKey(year, lastDay), 0);
}

void BatchCensus::rememberChosenRateTable(const QString& year, const runtime::Date& lastDay, uint32_t recno) const {
    chosenTables_.insert(rateTableKey(year, lastDay), recno);
}

BatchCensus::RateTableRecord* BatchCensus::rateTableRecord(uint32_t recno) const {
    const auto it = rateTables_.find(recno);
    return it == rateTables_.end() ? nullptr : &*it;
}

BatchCensus::RateTableRecord& BatchCensus::keepRateTableRecord(uint32_t recno, Values values) const {
    RateTableRecord& kept = rateTables_[recno];
    kept.values = std::move(values);
    kept.valid = false;
    return kept;
}

const Values& BatchCensus::card(uint32_t recno) const {
    if (recno != 0 && recno == cardRecord_) return card_;
    runtime::WorkArea& workers = runtime::Database::require(QStringLiteral("HTRABAJA"));
    const uint32_t back = workers.recNo();
    const bool move = back != recno || workers.eof();
    if (move) workers.goTo(recno);
    cardRecord_ = 0;  // nothing kept should the read fail
    card_ = QZREGISTRO(QStringLiteral("HTRABAJA"));
    cardRecord_ = recno;
    if (move) workers.goTo(back);
    return card_;
}
