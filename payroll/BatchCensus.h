#pragma once
// While the batch holds the tables exclusively nothing else changes them, so
// the lookups every payslip makes (the worker cards of a relation, the
// employers of a number, the large-family cards of an employer) are answered
// from one pass over each table instead of a walk per payslip. Lookups give
// the same records, in record-number order, as the walks they replace.
//
// The census is taken on the GUI thread; afterwards worker threads may read it
// too (the batch calculates payslips ahead on them), so every answer comes from
// what was read at the start or from a memory guarded for threads.
#include <QHash>
#include <QPair>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/DbfFile.h"

#include "payroll/RecordValues.h"
#include "runtime/Date.h"

namespace payroll {

class BatchCensus {
public:
    // A large-family card as the one-per-employer rule reads it.
    struct FamilyCard {
        QString key;  // ClaveTra without trailing blanks
        runtime::Date from;
        runtime::Date leave;
    };

    // Takes the census of HTRABAJA and HEMPRESA (records not deleted) and makes
    // it the active one until destroyed.
    BatchCensus();
    ~BatchCensus();
    BatchCensus(const BatchCensus&) = delete;
    BatchCensus& operator=(const BatchCensus&) = delete;

    // The census in force, or null (then the callers walk the tables).
    static const BatchCensus* active();

    // Worker cards whose ClaveTra equals key exactly.
    const std::vector<uint32_t>& workersWithKey(const QString& key) const;
    // The cards whose ClaveTra equals that of the card at recno (null for a
    // deleted card): the same list for every card of one key.
    const std::vector<uint32_t>* sameKeyAs(uint32_t recno) const {
        return recno < sameKeyAs_.size() ? sameKeyAs_[recno] : nullptr;
    }
    // Employers whose NumCliente, without trailing blanks, equals number.
    const std::vector<uint32_t>& employersWithNumber(const QString& number) const;
    // Every large-family card, in record order.
    const std::vector<FamilyCard>& familyCards() const { return family_; }

    // HTABLAS does not change either, so the calculation keeps, for the
    // census only, the record chosen for a year and last day, and per record
    // its values and whether its validation passed (a failed one is checked
    // again, so its refusal is shown again).
    struct RateTableRecord {
        Values values;                   // never changed once kept
        std::atomic<bool> valid{false};  // set on the GUI thread, read by workers
    };
    uint32_t chosenRateTable(const QString& year, const runtime::Date& lastDay) const;
    void rememberChosenRateTable(const QString& year, const runtime::Date& lastDay, uint32_t recno) const;
    // The rate table record the calculation last moved HTABLAS to (0 for none).
    uint32_t rateTableLeftOn() const { return rateTableLeftOn_; }
    void leaveRateTableOn(uint32_t recno) const { rateTableLeftOn_ = recno; }
    // The kept record, or null when not read yet. Kept records stay where
    // they are for the census's life.
    RateTableRecord* rateTableRecord(uint32_t recno) const;
    // Keeps values for recno unless a record is kept for it already.
    RateTableRecord& keepRateTableRecord(uint32_t recno, Values values) const;
    // The values of the record chosen for the year and last day when it is
    // kept and its validation passed, else null. Remembered per thread, as
    // each payslip asks.
    const Values* checkedRateTable(const QString& year, const runtime::Date& lastDay) const;

    // The worker card at recno as values, as QZREGISTRO reads it there (a
    // record number past the end reads as the phantom record), from the
    // records read when the census was taken. Building a payslip and
    // calculating it both read the card, so each thread keeps the last card it
    // converted: the answer holds until that thread asks for another card.
    const Values& card(uint32_t recno) const;
    // The worker record at recno as read when the census was taken (past the
    // end, the phantom record): whether it is deleted, and the value of its
    // field at pos (1-based, the table's).
    bool cardDeleted(uint32_t recno) const;
    runtime::Value cardField(uint32_t recno, int pos) const;
    // The Nif of the employer at recno (a record not deleted), or null when the
    // employer table has no such field.
    const runtime::Value* employerNif(uint32_t recno) const;
    // Whether HTRABAJA has every field of its dictionary, so a field of the
    // card values reads as the work area's field of the same name.
    bool cardsHaveEveryField() const { return cardsComplete_; }

private:
    // The worker record at recno as read, or the phantom record (blanks) past the end.
    std::string_view cardRecord(uint32_t recno) const;
    Values convertCard(uint32_t recno) const;

    uint64_t serial_;  // tells the censuses apart in the cards kept per thread
    QHash<QString, std::vector<uint32_t>> workersByKey_;
    // Per record number, the cards sharing its key (null for a deleted card),
    // so the card just read answers without hashing its key again. Pointers
    // into workersByKey_, which no longer changes once the census is taken.
    std::vector<const std::vector<uint32_t>*> sameKeyAs_;
    int keyPos_ = 0;  // ClaveTra in the card values
    QHash<QString, std::vector<uint32_t>> employersByNumber_;
    std::vector<FamilyCard> family_;
    // By year and last day (its day number: one per date, 0 for the empty one).
    mutable std::mutex rateTablesLock_;  // for the two memories below
    mutable QHash<QPair<QString, qint64>, uint32_t> chosenTables_;
    mutable std::map<uint32_t, RateTableRecord> rateTables_;
    mutable uint32_t rateTableLeftOn_ = 0;  // GUI thread only
    bool cardsComplete_ = false;
    // Every worker record as stored, one after another, and for each field of
    // the dictionary its description in the table (null when the table lacks it).
    std::string cardRecords_;
    std::string phantomCard_;
    size_t cardLength_ = 0;
    uint32_t cardCount_ = 0;
    std::vector<dbf::FieldInfo> cardFields_;
    std::vector<int> cardFieldOf_;             // per dictionary field: index in cardFields_, -1 for none
    std::vector<runtime::Value> employerNif_;  // by record number; nil for deleted ones
    bool employersHaveNif_ = false;
    const BatchCensus* previous_;
};

}  // namespace payroll
