#include "runtime/WorkArea.h"

#include "dbf/FieldCodec.h"
#include "runtime/Cp1252.h"
#include "runtime/Database.h"
#include "runtime/FieldValue.h"
#include "runtime/RuntimeError.h"

namespace runtime {
namespace {

std::string bytesOf(const QString& text) {
    std::string out;
    // A character that Windows-1252 cannot hold raises an argument error here, before the driver
    // is given the key.
    if (!toCp1252(text, &out))
        throw RuntimeError(QStringLiteral("Carácter no admitido en la clave"), kEgArg).raisedHere();
    return out;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

WorkArea::WorkArea(int number, QString alias, QString fileName, std::unique_ptr<dbf::Table> table)
    : number_(number), alias_(std::move(alias)), fileName_(std::move(fileName)), table_(std::move(table)) {}

WorkArea::~WorkArea() = default;

void WorkArea::raise(const dbf::Status& status) const {
    throw RuntimeError::fromStatus(status).raisedHere();
}

void WorkArea::check(const dbf::Status& status) const {
    if (!status.isOk()) raise(status);
}

void WorkArea::goTop() {
    // The setting lives in Database and can change between calls, while the table keeps its own
    // flag, so it is copied again before the move. The flag has the opposite sense: hidden true
    // means show false.
    table_->setShowDeleted(!Database::deletedHidden());
    check(table_->goTop());
}

void WorkArea::goBottom() {
    table_->setShowDeleted(!Database::deletedHidden());
    check(table_->goBottom());
}

void WorkArea::skip(long n) {
    table_->setShowDeleted(!Database::deletedHidden());
    check(table_->skip(n));
}

void WorkArea::goTo(uint32_t recno) {
    check(table_->goTo(recno));
}

bool WorkArea::seek(const QString& key, bool soft) {
    table_->setShowDeleted(!Database::deletedHidden());
    // A key that is not there is no error: check() throws only on a failed status, and found()
    // gives the answer.
    check(table_->seek(bytesOf(key), soft));
    return table_->found();
}

uint32_t WorkArea::lastRec() {
    uint32_t n = 0;
    check(table_->lastRec(&n));
    return n;
}

uint64_t WorkArea::keyCount() {
    table_->setShowDeleted(!Database::deletedHidden());
    uint64_t n = 0;
    check(table_->keyCount(&n));
    return n;
}

std::vector<uint32_t> WorkArea::recordsInScope() {
    table_->setShowDeleted(!Database::deletedHidden());
    std::vector<uint32_t> records;
    check(table_->recordsInScope(&records));
    return records;
}

uint64_t WorkArea::keyNo() {
    table_->setShowDeleted(!Database::deletedHidden());
    uint64_t n = 0;
    check(table_->keyNo(&n));
    return n;
}

void WorkArea::setOrder(const QString& tag) {
    check(table_->setOrder(utf8(tag)));
}

QString WorkArea::order() const {
    return QString::fromStdString(table_->order());
}

void WorkArea::setScope(const QString& top, const QString& bottom) {
    check(table_->setScopeTop(bytesOf(top)));
    check(table_->setScopeBottom(bytesOf(bottom)));
}

void WorkArea::clearScope() {
    check(table_->clearScope());
}

void WorkArea::setScopes(const std::optional<QString>& top, const std::optional<QString>& bottom) {
    // An absent bound is handed on as nullopt instead of being converted, which keeps it distinct
    // from a bound with an empty key.
    check(table_->setScopeTop(top ? std::optional<std::string>(bytesOf(*top)) : std::nullopt));
    check(table_->setScopeBottom(bottom ? std::optional<std::string>(bytesOf(*bottom)) : std::nullopt));
}

std::optional<QString> WorkArea::scopeTop() const {
    const dbf::CdxTag* tag = table_->tagObject(table_->order());
    // Bounds are read from the current order's tag, so without a tag there is no bound to report.
    if (!tag || !tag->scopeTop()) return std::nullopt;
    return fromCp1252(*tag->scopeTop());
}

std::optional<QString> WorkArea::scopeBottom() const {
    const dbf::CdxTag* tag = table_->tagObject(table_->order());
    if (!tag || !tag->scopeBottom()) return std::nullopt;
    return fromCp1252(*tag->scopeBottom());
}

bool WorkArea::tagExists(const QString& tag) const {
    return table_->tagExists(utf8(tag));
}

void WorkArea::createTag(const QString& tag, const QString& expression, const QString& bagFile) {
    check(table_->createTag(utf8(tag), utf8(expression), utf8(bagFile)));
}

void WorkArea::createTags(const std::vector<std::pair<QString, QString>>& tags, const QString& bagFile) {
    std::vector<dbf::TagDefinition> definitions;
    definitions.reserve(tags.size());
    for (const auto& [name, expression] : tags)
        definitions.push_back({utf8(name), utf8(expression), utf8(bagFile)});
    check(table_->createTags(definitions));
}

void WorkArea::destroyTag(const QString& tag) {
    check(table_->destroyTag(utf8(tag)));
}

void WorkArea::ordListAdd(const QString& bagFile) {
    check(table_->ordListAdd(utf8(bagFile)));
}

void WorkArea::ordListClear() {
    check(table_->ordListClear());
}

int WorkArea::fieldCount() const {
    return static_cast<int>(table_->fields().size());
}

int WorkArea::fieldPos(const QString& name) const {
    // The cache is keyed by the exact spelling asked for, so two spellings of one field take two
    // entries. Absent names are kept as 0 and are not looked up again either. Once 1024 names are
    // held, new ones are still answered by the table but no longer stored. Entries are not dropped
    // here, so they hold only while the table's field list stays the same.
    if (const auto it = posByName_.constFind(name); it != posByName_.cend()) return it.value();
    const int pos = table_->fieldPos(utf8(name));
    constexpr qsizetype kMaxNames = 1024;  // names come from the program; this only bounds odd callers
    if (posByName_.size() < kMaxNames) posByName_.insert(name, pos);
    return pos;
}

// Turns the 0 of an absent field into an error carrying the name as its operation, so callers can
// use the result as a position directly.
int WorkArea::requirePos(const QString& name) const {
    const int pos = fieldPos(name);
    if (pos == 0)
        throw RuntimeError(QStringLiteral("Variable no existe"), 14 /* EG_NOVAR */, 1003, 0, fileName_, name,
                           QStringLiteral("BASE"))
            .raisedHere();
    return pos;
}

Value WorkArea::fieldGet(int pos) const {
    if (pos < 1 || pos > fieldCount())
        throw RuntimeError(QStringLiteral("Error de argumento"), kEgArg, 0, 0, fileName_,
                           QStringLiteral("FIELDGET"))
            .raisedHere();
    // Positions count from 1 and the field list from 0: position 1 reads fields()[0]. The range
    // check above must come first, since the index itself is unchecked.
    return valueFromField(table_->fields()[pos - 1], table_->raw(pos));
}

Value WorkArea::fieldGet(const QString& name) const {
    return fieldGet(requirePos(name));
}

void WorkArea::fieldPut(int pos, const Value& value) {
    if (pos < 1 || pos > fieldCount())
        throw RuntimeError(QStringLiteral("Error de argumento"), kEgArg, 0, 0, fileName_,
                           QStringLiteral("FIELDPUT"))
            .raisedHere();
    // The value is converted before put() is called, so a value that the conversion refuses leaves
    // the record untouched.
    check(table_->put(pos, fieldBytes(table_->fields()[pos - 1], value, fileName_)));
}

void WorkArea::fieldPut(const QString& name, const Value& value) {
    fieldPut(requirePos(name), value);
}

void WorkArea::putRecord(const std::vector<Value>& values) {
    const std::vector<dbf::FieldInfo>& fields = table_->fields();
    // The work is done on a copy, and the table sees nothing until store() runs. done counts the
    // fields finished so far and is also the index of the one in progress, which the error path
    // relies on.
    std::string record(table_->record());
    size_t done = 0;
    // The fields converted so far go in before an error of a later one is
    // raised (and a refused write raises first, as it would at the first field).
    const auto store = [&] {
        if (done > 0) check(table_->putRecord(record));
    };
    try {
        for (; done < values.size() && done < fields.size(); ++done) {
            const dbf::FieldInfo& f = fields[done];
            // Most fields are written in place; the rest are converted and fitted.
            if (size_t(f.offset) + f.width <= record.size() &&
                writeFieldBytes(f, values[done], fileName_, record.data() + f.offset))
                continue;
            std::string bytes = fieldBytes(f, values[done], fileName_);
            // The bytes must be exactly the field's width, otherwise the replace below would
            // change the record's length and shift the fields after it.
            if (bytes.size() != f.width) {
                std::string fitted;
                const dbf::Status s = dbf::fitFieldBytes(bytes, f, table_->path(), &fitted);
                // Raised inside the try block, so a value that cannot be fitted also gets the
                // earlier fields stored.
                if (!s.isOk()) raise(s);
                bytes = std::move(fitted);
            }
            record.replace(f.offset, f.width, bytes);
        }
    } catch (const RuntimeError&) {
        // The refused field keeps its old bytes (an in-place write may have begun it).
        if (done < fields.size()) {
            const dbf::FieldInfo& f = fields[done];
            if (size_t(f.offset) + f.width <= record.size())
                record.replace(f.offset, f.width, table_->record().substr(f.offset, f.width));
        }
        store();
        throw;
    }
    store();
    // Surplus values raise only after the write: five values for three fields store the first
    // three and then fail.
    if (values.size() > fields.size())
        throw RuntimeError(QStringLiteral("Error de argumento"), kEgArg, 0, 0, fileName_,
                           QStringLiteral("FIELDPUT"))
            .raisedHere();
}

std::vector<dbf::FieldDefinition> WorkArea::structure() const {
    return table_->structure();
}

bool WorkArea::append() {
    const dbf::Status status = table_->append();
    // Tested before check(), which would turn the refused append into an exception instead of a
    // false answer.
    if (status.isNetErr()) {
        Database::setNetErr(true);
        return false;
    }
    check(status);
    return true;
}

void WorkArea::deleteRecord() {
    check(table_->deleteRecord());
}

void WorkArea::recall() {
    check(table_->recall());
}

bool WorkArea::rlock(uint32_t recno) {
    bool locked = false;
    // Two outcomes are kept apart: a failed call throws, while a call that succeeds without
    // getting the lock leaves locked false. flock() works the same way.
    check(table_->rlock(recno, &locked));
    return locked;
}

bool WorkArea::flock() {
    bool locked = false;
    check(table_->flock(&locked));
    return locked;
}

void WorkArea::unlock() {
    check(table_->unlock());
}

void WorkArea::commit() {
    check(table_->commit());
}

void WorkArea::appendFrom(WorkArea& source) {
    check(table_->appendFrom(*source.table_));
}

void WorkArea::close() {
    check(table_->close());
}

}  // namespace runtime
