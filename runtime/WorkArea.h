#pragma once
// A work area: one table open under an alias, with the runtime's navigation,
// field access by name as Values, locks and orders. Driver failures become
// RuntimeErrors (they reach the caller's error trap or the kit's error
// handler), except the refusals the program tests for itself: a refused lock
// answers false, a refused append answers false and sets the network-error flag.
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbf/Table.h"
#include "runtime/Value.h"

namespace runtime {

class WorkArea {
public:
    WorkArea(int number, QString alias, QString fileName, std::unique_ptr<dbf::Table> table);
    ~WorkArea();

    int number() const { return number_; }
    const QString& alias() const { return alias_; }
    const QString& fileName() const { return fileName_; }
    dbf::Table& table() { return *table_; }
    const dbf::Table& table() const { return *table_; }

    // --- navigation ---
    void goTop();
    void goBottom();
    void skip(long n = 1);
    void goTo(uint32_t recno);
    // Seeks a character key (Unicode, converted to Windows-1252); true when found.
    bool seek(const QString& key, bool soft = false);
    bool bof() const { return table_->bof(); }
    bool eof() const { return table_->eof(); }
    bool found() const { return table_->found(); }
    uint32_t recNo() const { return table_->recNo(); }
    bool deleted() const { return table_->deleted(); }
    uint32_t lastRec();
    uint64_t keyCount();
    uint64_t keyNo();
    // The record numbers goTop() and skip() would visit, in order, from one
    // walk of the order's keys; the record pointer stays where it is.
    std::vector<uint32_t> recordsInScope();

    // --- orders and scopes (scopes belong to the current tag) ---
    void setOrder(const QString& tag);  // empty: natural order
    QString order() const;
    void setScope(const QString& both) { setScope(both, both); }
    void setScope(const QString& top, const QString& bottom);
    void clearScope();
    // Sets each bound; nullopt leaves that side open.
    void setScopes(const std::optional<QString>& top, const std::optional<QString>& bottom);
    std::optional<QString> scopeTop() const;
    std::optional<QString> scopeBottom() const;
    bool tagExists(const QString& tag) const;
    void createTag(const QString& tag, const QString& expression, const QString& bagFile = {});
    // Several (name, expression) tags into one bag from one pass over the
    // records; see dbf::Table::createTags().
    void createTags(const std::vector<std::pair<QString, QString>>& tags, const QString& bagFile = {});
    void destroyTag(const QString& tag);
    void ordListAdd(const QString& bagFile);
    void ordListClear();

    // --- fields ---
    int fieldCount() const;
    int fieldPos(const QString& name) const;  // 1-based, 0 when absent
    Value fieldGet(int pos) const;
    Value fieldGet(const QString& name) const;  // runtime error when the field is missing
    void fieldPut(int pos, const Value& value);
    void fieldPut(const QString& name, const Value& value);
    // Puts values[i] into field i + 1 for every value, in one step on the
    // record: the same result and errors as fieldPut() of each in turn (a
    // failing value raises once the ones before it are stored).
    void putRecord(const std::vector<Value>& values);
    std::vector<dbf::FieldDefinition> structure() const;  // upper-case names

    // --- records and locks ---
    [[nodiscard]] bool append();  // false when the append lock is refused (network error set)
    void deleteRecord();
    void recall();
    [[nodiscard]] bool rlock(uint32_t recno = 0);  // releases the other record locks
    [[nodiscard]] bool flock();
    void unlock();
    void commit();
    void appendFrom(WorkArea& source);

    // Closes the table; errors are raised (the area is gone either way).
    void close();

private:
    [[noreturn]] void raise(const dbf::Status& status) const;
    void check(const dbf::Status& status) const;
    int requirePos(const QString& name) const;

    int number_;
    QString alias_;
    QString fileName_;
    std::unique_ptr<dbf::Table> table_;
    // Field positions (0: absent) by name as asked for: the program asks for
    // the same few names, spelled the same way, over and over.
    mutable QHash<QString, int> posByName_;
};

}  // namespace runtime
