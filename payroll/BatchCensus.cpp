#include "payroll/BatchCensus.h"

#include "runtime/Text.h"

#include "runtime/Database.h"
#include "runtime/FieldValue.h"
#include "runtime/RuntimeError.h"

#include <algorithm>

#include <utility>

namespace payroll {

namespace {

const BatchCensus* current = nullptr;
const std::vector<uint32_t> kNone;
// Serials start at 1, so the 0 of an empty KeptCard matches no census. A serial, unlike an
// address, is not reused when a census is destroyed and another is built while a thread still
// holds its old card.
std::atomic<uint64_t> nextSerial{0};

// The card a thread converted last, and the census it belongs to.
struct KeptCard {
    uint64_t census = 0;
    uint32_t recno = 0;
    Values values;
};
thread_local KeptCard keptCard;

// The value of a field in a record (nothing read past a short record).
runtime::Value valueIn(const dbf::FieldInfo& field, std::string_view record) {
    const bool whole = field.offset + size_t(field.width) <= record.size();
    return runtime::valueFromField(field,
                                   whole ? record.substr(field.offset, field.width) : std::string_view());
}

// Positions the area on each undeleted record in turn, so `visit` can read fields straight from
// it, and finally returns to the record the area stood on.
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

BatchCensus::BatchCensus() : serial_(nextSerial.fetch_add(1) + 1), previous_(current) {
    runtime::WorkArea& workers = runtime::Database::require(QStringLiteral("HTRABAJA"));
    const Dictionary& dict = payroll::dictionary(QStringLiteral("HTRABAJA"));
    workersByKey_.reserve(static_cast<qsizetype>(workers.lastRec()));
    cardFields_ = workers.table().fields();
    cardLength_ = workers.table().record().size();
    cardCount_ = workers.lastRec();
    cardRecords_.reserve(cardLength_ * cardCount_);
    // A field the table lacks is read by name, which raises as the walk did.
    const auto fieldOf = [&](const char* name) {
        const int pos = workers.fieldPos(QString::fromLatin1(name));
        return pos == 0 ? nullptr : &cardFields_[size_t(pos - 1)];
    };
    const auto value = [&](const dbf::FieldInfo* f, const char* name, std::string_view record) {
        return f ? valueIn(*f, record) : workers.fieldGet(QString::fromLatin1(name));
    };
    const dbf::FieldInfo* claveTra = fieldOf("ClaveTra");
    const dbf::FieldInfo* famNum = fieldOf("FamNum");
    const dbf::FieldInfo* antiguedad = fieldOf("Antiguedad");
    const dbf::FieldInfo* fechaB = fieldOf("FechaB");
    std::vector<std::pair<uint32_t, QString>> keys;
    keys.reserve(workers.lastRec());
    const dbf::Status read = workers.table().forEachRecord([&](uint32_t n, std::string_view record) {
        if (n > cardCount_) return dbf::Status::ok();
        cardRecords_.append(record.data(), std::min(record.size(), cardLength_));
        cardRecords_.resize(size_t(n) * cardLength_, ' ');
        if (!record.empty() && record[0] == '*') return dbf::Status::ok();
        const QString key = value(claveTra, "ClaveTra", record).text();
        workersByKey_[key].push_back(n);
        keys.emplace_back(n, key);
        if (value(famNum, "FamNum", record).logical())
            family_.push_back({runtime::trimRight(key), value(antiguedad, "Antiguedad", record).date(),
                               value(fechaB, "FechaB", record).date()});
        return dbf::Status::ok();
    });
    runtime::raiseIfFailed(read);
    cardRecords_.resize(size_t(cardCount_) * cardLength_, ' ');
    phantomCard_.assign(cardLength_, ' ');
    sameKeyAs_.assign(size_t(workers.lastRec()) + 1, nullptr);
    for (const auto& [n, key] : keys) sameKeyAs_[n] = &*workersByKey_.constFind(key);
    keyPos_ = payroll::fieldPos(dict, QStringLiteral("ClaveTra"));
    cardsComplete_ = true;
    for (const FieldDef& field : dict) {
        const int pos = workers.fieldPos(field.name);
        cardFieldOf_.push_back(pos - 1);
        if (pos == 0) cardsComplete_ = false;
    }
    runtime::WorkArea& employers = runtime::Database::require(QStringLiteral("HEMPRESA"));
    employersByNumber_.reserve(static_cast<qsizetype>(employers.lastRec()));
    employersHaveNif_ = employers.fieldPos(QStringLiteral("Nif")) != 0;
    employerNif_.resize(size_t(employers.lastRec()) + 1);
    eachLiveRecord(employers, [&](uint32_t n) {
        employersByNumber_[runtime::trimRight(employers.fieldGet(QStringLiteral("NumCliente")).text())]
            .push_back(n);
        if (employersHaveNif_) employerNif_[n] = employers.fieldGet(QStringLiteral("Nif"));
    });
    current = this;
}

BatchCensus::~BatchCensus() {
    current = previous_;
}

const BatchCensus* BatchCensus::active() {
    return current;
}

const std::vector<uint32_t>& BatchCensus::workersWithKey(const QString& key) const {
    // Usually the key of the card this thread read last: the payslip being calculated.
    const KeptCard& kept = keptCard;
    // Saves the hash lookup when the key is that of the kept card. A card of another census or a
    // deleted card falls through to the index.
    if (kept.census == serial_ && kept.recno != 0 && sameKeyAs(kept.recno) && keyPos_ > 0 &&
        size_t(keyPos_) <= kept.values.size()) {
        const runtime::Value& cardKey = kept.values[size_t(keyPos_ - 1)];
        if (cardKey.isCharacter() && cardKey.text() == key) return *sameKeyAs(kept.recno);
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

// Answers 0 when no table has been remembered for this year and day.
uint32_t BatchCensus::chosenRateTable(const QString& year, const runtime::Date& lastDay) const {
    const std::lock_guard<std::mutex> lock(rateTablesLock_);
    return chosenTables_.value(rateTableKey(year, lastDay), 0);
}

void BatchCensus::rememberChosenRateTable(const QString& year, const runtime::Date& lastDay,
                                          uint32_t recno) const {
    const std::lock_guard<std::mutex> lock(rateTablesLock_);
    chosenTables_.insert(rateTableKey(year, lastDay), recno);
}

// The lock covers the search in the map, not later use of the record through the returned pointer.
BatchCensus::RateTableRecord* BatchCensus::rateTableRecord(uint32_t recno) const {
    const std::lock_guard<std::mutex> lock(rateTablesLock_);
    const auto it = rateTables_.find(recno);
    return it == rateTables_.end() ? nullptr : &it->second;
}

BatchCensus::RateTableRecord& BatchCensus::keepRateTableRecord(uint32_t recno, Values values) const {
    const std::lock_guard<std::mutex> lock(rateTablesLock_);
    const auto [it, added] = rateTables_.try_emplace(recno);
    // The first values kept for a record number stay; those of a later call are dropped, so
    // pointers to them held elsewhere remain good.
    if (added) it->second.values = std::move(values);
    return it->second;
}

const Values* BatchCensus::checkedRateTable(const QString& year, const runtime::Date& lastDay) const {
    struct Checked {
        uint64_t census = 0;
        QString year;
        qint64 lastDay = 0;
        const Values* values = nullptr;
    };
    thread_local Checked last;
    if (last.census == serial_ && last.lastDay == lastDay.julianDay() && last.year == year)
        return last.values;
    const uint32_t chosen = chosenRateTable(year, lastDay);
    const RateTableRecord* kept = chosen != 0 ? rateTableRecord(chosen) : nullptr;
    // Only a checked record is remembered: a kept record never changes and
    // never turns invalid again.
    if (!kept || !kept->valid) return nullptr;
    last = Checked{serial_, QString(year.constData(), year.size()), lastDay.julianDay(), &kept->values};
    return last.values;
}

std::string_view BatchCensus::cardRecord(uint32_t recno) const {
    // Record 0 and numbers past the count read as an all-blank card.
    if (recno == 0 || recno > cardCount_) return phantomCard_;
    return std::string_view(cardRecords_).substr(size_t(recno - 1) * cardLength_, cardLength_);
}

Values BatchCensus::convertCard(uint32_t recno) const {
    const Dictionary& dict = payroll::dictionary(QStringLiteral("HTRABAJA"));
    const std::string_view record = cardRecord(recno);
    Values out;
    out.reserve(dict.size());
    for (size_t i = 0; i < dict.size(); ++i) {
        const int at = i < cardFieldOf_.size() ? cardFieldOf_[i] : -1;
        if (at < 0)
            out.emplace_back();
        else
            out.push_back(valueIn(cardFields_[size_t(at)], record));
    }
    return out;
}

// The reference holds until the same thread asks for another card: card(9) overwrites the values
// that card(7) returned. Record 0 is converted anew each time.
const Values& BatchCensus::card(uint32_t recno) const {
    KeptCard& kept = keptCard;
    if (kept.census == serial_ && recno != 0 && kept.recno == recno) return kept.values;
    kept.census = 0;  // nothing kept should the conversion fail
    kept.values = convertCard(recno);
    kept.census = serial_;
    kept.recno = recno;
    return kept.values;
}

bool BatchCensus::cardDeleted(uint32_t recno) const {
    const std::string_view record = cardRecord(recno);
    return !record.empty() && record[0] == '*';
}

// `pos` is the 1-based position in the table's own fields, not in the dictionary.
runtime::Value BatchCensus::cardField(uint32_t recno, int pos) const {
    return valueIn(cardFields_.at(size_t(pos - 1)), cardRecord(recno));
}

// Null when the table has no Nif field or the number is past its end; a deleted employer gives a
// default value instead.
const runtime::Value* BatchCensus::employerNif(uint32_t recno) const {
    if (!employersHaveNif_ || recno >= employerNif_.size()) return nullptr;
    return &employerNif_[recno];
}

}  // namespace payroll
