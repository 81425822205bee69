#pragma once
// While the batch holds the tables exclusively nothing else changes them, so
// the lookups every payslip makes (the worker cards of a relation, the
// employers of a number, the large-family cards of an employer) are answered
// from one pass over each table instead of a walk per payslip. Lookups give
// the same records, in record-number order, as the walks they replace.
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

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

private:
    QHash<QString, std::vector<uint32_t>> workersByKey_;
    QHash<QString, std::vector<uint32_t>> employersByNumber_;
    std::vector<FamilyCard> family_;
    const BatchCensus* previous_;
};
