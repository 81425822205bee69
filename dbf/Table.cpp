// Table: opening, closing, structure and field access.
#include "dbf/Table.h"
#include "dbf/TablePaths.h"

#include <cctype>

#include "dbf/FieldCodec.h"

namespace dbf {

namespace {

// Strips everything up to the last '/' and then the last extension only, so "data/sales.old.dbf"
// gives "sales.old". A name without a dot comes back whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

FieldType typeOf(char t) {
    switch (t) {
        case 'C':
            return FieldType::Character;
        case 'N':
            return FieldType::Numeric;
        case 'D':
            return FieldType::Date;
        case 'L':
            return FieldType::Logical;
        default:
            return FieldType::Other;
    }
}

}  // namespace

bool RecordBytes::field(std::string_view name, FieldRef* out) const {
    int index = -1;
    for (const Seen& s : seen_)
        if (s.name == name) {
            index = s.index;
            break;
        }
    if (index < 0) {
        char buf[16];
        if (name.size() >= sizeof buf) return false;
        for (size_t i = 0; i < name.size(); ++i)
            buf[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        auto it = byName_.find(std::string(buf, name.size()));
        if (it == byName_.end()) return false;
        index = it->second;
        if (seen_.size() < 16) seen_.push_back({std::string(name), index});
    }
    const FieldInfo& f = dbf_.fields()[size_t(index)];
    out->type = typeOf(f.type);
    out->width = f.width;
    out->decimals = f.decimals;
    out->bytes = rec_.size() >= f.offset + f.width ? rec_.substr(f.offset, f.width) : std::string_view();
    return true;
}

Status Table::create(const std::string& path, const std::vector<FieldDefinition>& fields, Env* env) {
    return DbfFile::create(env ? env : Env::current(), path, fields);
}

Status Table::open(const std::string& path, const OpenOptions& options, std::unique_ptr<Table>* out,
                   Env* env) {
    std::unique_ptr<Table> t(new Table);
    t->env_ = env ? env : Env::current();
    t->path_ = path;
    t->options_ = options;
    t->alias_ = options.alias.empty() ? upperAscii(baseName(path)) : upperAscii(options.alias);
    Access access = options.readOnly ? Access::ReadOnly : Access::ReadWrite;
    ShareLock share = options.shared ? ShareLock::Shared : ShareLock::Exclusive;
    Status s = DbfFile::open(t->env_, path, access, share, &t->dbf_);
    if (!s) return s;
    if (!(s = t->dbfLocks_.attach(t->dbf_->file()))) return t->dbf_->ioError(s, EG_OPEN, EDBF_OPEN_DBF);
    for (size_t i = 0; i < t->dbf_->fields().size(); ++i)
        t->byName_[upperAscii(t->dbf_->fields()[i].name)] = int(i);
    t->view_ = std::make_unique<RecordBytes>(*t->dbf_, t->byName_, t->alias_);
    if (!(s = t->dbf_->countRecords(&t->recCount_))) return s;

    if (options.autoOpenIndex) {
        std::string bag = t->productionBagPath(false);
        if (!bag.empty()) {
            if (!(s = t->openBag(bag, true))) return s;
            t->vfpx_ = true;
        }
    }
    // The runtime opens in natural order, at the top.
    if (!(s = t->goTop())) return s;
    *out = std::move(t);
    return Status::ok();
}

Table::~Table() {
    (void)close();
}

Status Table::close() {
    if (closed_) return Status::ok();
    Status first = goCold();
    Status s = unlock();
    if (first && !s) first = s;
    if (dbf_ && !(s = dbf_->flush()) && first) first = s;
    s = writeHeaderIfNeeded();
    if (first && !s) first = s;
    for (auto& bag : bags_) {
        if (bag->cdx && bag->cdx->hasPendingWrites() && !options_.readOnly) {
            s = bag->cdx->flush(options_.shared, true);
            if (first && !s) first = s;
        }
    }
    cursor_.reset();
    tags_.clear();
    bags_.clear();
    s = dbfLocks_.unlockAll();
    if (first && !s) first = s;
    closed_ = true;
    dbf_.reset();
    return first;
}

Status Table::writeHeaderIfNeeded() {
    if (!written_ || options_.readOnly || !dbf_) return Status::ok();
    Status s;
    bool lockHeader = options_.shared && !flocked_;
    if (lockHeader && !(s = dbfLocks_.lockWait(appendLockOffset(), 1, true))) return s;
    // Only exclusive use ends the file with the end mark, as the runtime does: a
    // table appended to in shared use ends just after its last record.
    // The records are forced to disk before the header that counts them (see
    // append()); the sync costs nothing when a commit made them durable.
    uint32_t count = 0;
    if ((s = dbf_->countRecords(&count)) && (s = dbf_->sync()) && (s = dbf_->writeHeader(count)) &&
        (options_.shared || (s = dbf_->writeEndMark(count))))
        s = dbf_->sync();
    if (lockHeader) {
        Status u = dbfLocks_.unlock(appendLockOffset(), 1);
        if (s) s = u;
    }
    if (s) written_ = false;
    return s;
}

std::vector<FieldDefinition> Table::structure() const {
    std::vector<FieldDefinition> out;
    for (const FieldInfo& f : dbf_->fields())
        out.push_back({upperAscii(f.name), f.type, f.width, f.decimals});
    return out;
}

int Table::fieldPos(std::string_view name) const {
    auto it = byName_.find(upperAscii(name));
    return it == byName_.end() ? 0 : it->second + 1;
}

bool Table::field(std::string_view name, FieldRef* out) const {
    // The view is set again on each call because rec_ may have been reassigned or reallocated
    // since the last one.
    view_->set(rec_);
    return view_->field(name, out);
}

Status Table::lastRec(uint32_t* out) {
    // Also refreshes the cached recCount_; on failure out is left untouched.
    Status s = dbf_->countRecords(&recCount_);
    if (s) *out = recCount_;
    return s;
}

// The result is a view into rec_, so it must be copied, as get() does, if it has to outlive a move
// or a write.
std::string_view Table::raw(int pos) const {
    if (pos < 1 || pos > int(dbf_->fields().size())) return {};
    const FieldInfo& f = dbf_->fields()[pos - 1];
    return std::string_view(rec_).substr(f.offset, f.width);
}

Status Table::get(int pos, std::string* bytes) const {
    if (pos < 1 || pos > int(dbf_->fields().size())) return Status::fail(EG_ARG, 0, 0, path_);
    *bytes = std::string(raw(pos));
    return Status::ok();
}

Status Table::get(std::string_view name, std::string* bytes) const {
    int pos = fieldPos(name);
    if (pos == 0) return Status::fail(EG_ARG, 0, 0, path_, upperAscii(name));
    return get(pos, bytes);
}

Status Table::put(std::string_view name, std::string_view bytes) {
    int pos = fieldPos(name);
    if (pos == 0) return Status::fail(EG_ARG, 0, 0, path_, upperAscii(name));
    return put(pos, bytes);
}

// Fitting comes before goHot(), so a value that cannot be fitted is refused with the record
// unchanged.
Status Table::put(int pos, std::string_view bytes) {
    if (pos < 1 || pos > int(dbf_->fields().size())) return Status::fail(EG_ARG, 0, 0, path_);
    const FieldInfo& f = dbf_->fields()[pos - 1];
    // Bytes of exactly the field's width are stored as they are (fitting
    // would give them back unchanged); others are fitted.
    std::string fitted;
    if (bytes.size() != f.width || !f.known()) {
        if (Status s = fitFieldBytes(bytes, f, path_, &fitted); !s) return s;
        // From here bytes points into fitted, which is why fitted is declared outside this block.
        bytes = fitted;
    }
    if (Status s = checkWrite(); !s) return s;
    if (eof_) return Status::ok();  // the phantom record takes no values, as in the runtime
    // goHot() must run before rec_ changes: it records the keys of the old contents, which go-cold
    // needs to find and remove the outdated index entries.
    if (Status s = goHot(); !s) return s;
    rec_.replace(f.offset, f.width, bytes);
    return Status::ok();
}

Status Table::putRecord(std::string_view record) {
    // The length must match exactly: a table with fields of 10 and 8 bytes takes 19, counting the
    // deletion flag. Field contents are not checked or fitted here.
    if (record.size() != dbf_->recordLength()) return Status::fail(EG_ARG, 0, 0, path_);
    if (Status s = checkWrite(); !s) return s;
    if (eof_) return Status::ok();  // the phantom record takes no values, as in the runtime
    if (Status s = goHot(); !s) return s;
    rec_.assign(record);
    return Status::ok();
}

}  // namespace dbf
