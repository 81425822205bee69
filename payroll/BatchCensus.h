#pragma once
// While the batch holds the tables exclusively nothing else changes them, so
// the lookups every payslip makes (the worker cards of a relation, the
// employers of a number, the large-family cards of an employer) are answered
// from one pass over each table instead of a walk per payslip. Lookups give
// the same records, in record-number order, as the walks they replace.
#include <QHash>
#include <QPair>
#include <QString>

#include <cstdint>
#include <vector>

#include "payroll/RecordValues.h"
#include "runtime/Date.h"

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
    // Employers whose NumCliente, without trailing blanks, equals number.
    const std::vector<uint32_t>& employersWithNumber(const QString& number) const;
    // Every large-family card, in record order.
    const std::vector<FamilyCard>& familyCards() const { return family_; }

    // HTABLAS does not change either, so the calculation keeps, for the
    // census only, the record chosen for a year and last day, and per record
    // its values and whether its validation passed (a failed one is checked
    // again, so its refusal is shown again).
    struct RateTableRecord {
        Values values;
        bool valid = false;
    };
    uint32_t chosenRateTable(const QString& year, const runtime::Date& lastDay) const;
    void rememberChosenRateTable(const QString& year, const runtime::Date& lastDay, uint32_t recno) const;
    // The rate table record the calculation last moved HTABLAS to (0 for none).
    uint32_t rateTableLeftOn() const { return rateTableLeftOn_; }
    void leaveRateTableOn(uint32_t recno) const { rateTableLeftOn_ = recno; }
    // The kept record, or null when not read yet.
    RateTableRecord* rateTableRecord(uint32_t recno) const;
    RateTableRecord& keepRateTableRecord(uint32_t recno, Values values) const;

    // The worker card at recno as values (QZREGISTRO), read once: building a
    // payslip and calculating it both read the card. HTRABAJA is moved there
    // when needed and put back. Only the last card read is kept: the values
    // hold until a card of another record is asked for.
    const Values& card(uint32_t recno) const;
    // Whether HTRABAJA has every field of its dictionary, so a field of the
    // card values reads as the work area's field of the same name.
    bool cardsHaveEveryField() const { return cardsComplete_; }

private:
    QHash<QString, std::vector<uint32_t>> workersByKey_;
    // Per record number, the cards sharing its key (null for a deleted card),
    // so the card just read answers without hashing its key again. Pointers
    // into workersByKey_, which no longer changes once the census is taken.
    std::vector<const std::vector<uint32_t>*> sameKeyAs_;
    int keyPos_ = 0;  // ClaveTra in the card values
    QHash<QString, std::vector<uint32_t>> employersByNumber_;
    std::vector<FamilyCard> family_;
    // By year and last day (its day number: one per date, 0 for the empty one).
    mutable QHash<QPair<QString, qint64>, uint32_t> chosenTables_;
    mutable QHash<uint32_t, RateTableRecord> rateTables_;
    mutable uint32_t rateTableLeftOn_ = 0;
    bool cardsComplete_ = false;
    mutable uint32_t cardRecord_ = 0;
    mutable Values card_;
    const BatchCensus* previous_;
};
