#pragma once
// A table open in a work area: the DBF file, its index bags (CDX) and their
// tags, the record buffer, locks and navigation, with the runtime's DBFCDX
// semantics (formats note: sections 1.1, 1.2.7, 1.2.8, 1.4).
//
// Key maintenance is "hot/cold": the first change to a record evaluates every
// tag's key (the hot key); when the record is left, committed or unlocked the
// record is written and each tag whose key changed gets the old key removed
// and the new one inserted. An appended record's keys are added at that
// go-cold step. Deleting a record leaves its keys in place.
//
// In shared use every index access takes the CDX lock byte (shared to read,
// exclusive to write) and re-validates the cached pages first.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbf/CdxCursor.h"
#include "dbf/CdxFile.h"
#include "dbf/DbfFile.h"
#include "dbf/KeyExpr.h"
#include "dbf/LockTable.h"

namespace dbf {

struct OpenOptions {
    bool shared = true;  // false: exclusive
    bool readOnly = false;
    bool autoOpenIndex = true;  // open "<name>.CDX" when it exists
    std::string alias;          // empty: the file's base name in upper case
};

// A tag as listed by the table.
struct TagInfo {
    std::string name;
    std::string expression;
    std::string bagPath;
    int keyLen = 0;
    bool opaque = false;
};

// A tag to create: name, key expression and bag (empty: the production index).
struct TagDefinition {
    std::string name;
    std::string expression;
    std::string bagPath;
};

// The record bytes of one table seen by a key expression.
class RecordBytes : public RecordView {
public:
    RecordBytes(const DbfFile& dbf, const std::unordered_map<std::string, int>& byName,
                std::string_view alias)
        : dbf_(dbf), byName_(byName), alias_(alias) {}
    void set(std::string_view record) { rec_ = record; }
    std::string_view alias() const override { return alias_; }
    bool field(std::string_view name, FieldRef* out) const override;

private:
    const DbfFile& dbf_;
    const std::unordered_map<std::string, int>& byName_;
    std::string_view alias_;
    std::string_view rec_;
    // Field positions by name as last asked for (expressions ask for the same
    // few names, spelled the same way, for every record).
    struct Seen {
        std::string name;
        int index;
    };
    mutable std::vector<Seen> seen_;
};

class Table : public RecordView {
public:
    // Creates an empty table, replacing an existing file of that name.
    static Status create(const std::string& path, const std::vector<FieldDefinition>& fields,
                         Env* env = nullptr);
    static Status open(const std::string& path, const OpenOptions& options, std::unique_ptr<Table>* out,
                       Env* env = nullptr);
    ~Table() override;  // closes; errors are lost, call close() to see them
    // Goes cold, unlocks, writes the header (and end byte) if anything was
    // written, and closes every file. The table is unusable afterwards.
    Status close();

    // --- structure ---
    const std::string& path() const { return path_; }
    std::string_view alias() const override { return alias_; }
    bool field(std::string_view name, FieldRef* out) const override;  // current record
    const std::vector<FieldInfo>& fields() const { return dbf_->fields(); }
    std::vector<FieldDefinition> structure() const;  // upper-case names
    int fieldPos(std::string_view name) const;       // 1-based; 0 when absent
    bool isShared() const { return options_.shared; }
    bool isReadOnly() const { return options_.readOnly; }
    const DbfFile& dbf() const { return *dbf_; }
    // VFPX offsets (true) while the production index was opened with the table.
    bool usesIndexLockOffsets() const { return vfpx_; }
    Status lastRec(uint32_t* out);  // from the file size
    uint32_t headerCount() const { return dbf_->headerCount(); }

    // --- orders ---
    Status ordListAdd(const std::string& bagPath);
    Status ordListClear();  // closes every bag; natural order
    std::vector<TagInfo> tags() const;
    bool tagExists(std::string_view name) const;
    Status setOrder(std::string_view tagName);  // "" = natural order
    std::string order() const;                  // current tag name, "" in natural order
    // Creates a tag from every record (deleted ones too) into bagPath (empty:
    // the production index "<name>.CDX"); it becomes the order, at the top.
    Status createTag(std::string_view tagName, std::string_view expression, const std::string& bagPath = {});
    // Creates several tags from one pass over the records: the same files as
    // createTag() of each in order, except that every name and expression is
    // checked before anything is written. The last one becomes the order.
    Status createTags(const std::vector<TagDefinition>& definitions);
    // Calls fn with every record from 1 to the record count, deleted ones
    // included, read straight from the file in large chunks once the current
    // record's changes are written; the record pointer stays where it is. An
    // error answered by fn stops the walk and is answered.
    Status forEachRecord(const std::function<Status(uint32_t recno, std::string_view record)>& fn);
    // Records first .. first + count - 1 as stored, one after another, read
    // straight from the file once the current record's changes are written;
    // EG_ARG when they are not all in the table.
    Status readRecords(uint32_t first, uint32_t count, std::string* out);
    Status destroyTag(std::string_view tagName);
    // The current tag's key of the current record (empty in natural order).
    Status currentKey(std::string* key);

    // Scopes of the current tag (kept by the tag across order changes).
    Status setScopeTop(std::optional<std::string> value);
    Status setScopeBottom(std::optional<std::string> value);
    Status clearScope();

    // --- settings ---
    void setShowDeleted(bool on) { showDeleted_ = on; }
    bool showDeleted() const { return showDeleted_; }

    // --- navigation ---
    Status goTop();
    Status goBottom();
    Status skip(long n = 1);
    Status goTo(uint32_t recno);
    Status seek(std::string_view value, bool soft = false);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool found() const { return found_; }
    uint32_t recNo() const { return recno_; }
    bool deleted() const { return !rec_.empty() && rec_[0] == '*'; }
    // Visible records within the scope of the current order (all visible
    // records in natural order), and the current one's position among them.
    Status keyCount(uint64_t* out);
    Status keyNo(uint64_t* out);
    // The record numbers a walk from the top with skip() would visit, in
    // order: one walk of the current tag's keys within its scope under one
    // index lock (every record in natural order), the deletion flags of the
    // records read in runs of the file. The record pointer stays where it is.
    Status recordsInScope(std::vector<uint32_t>* out);

    // --- fields (raw bytes as stored) ---
    Status get(int pos, std::string* bytes) const;  // 1-based
    Status get(std::string_view name, std::string* bytes) const;
    std::string_view raw(int pos) const;  // empty for a bad position
    Status put(int pos, std::string_view bytes);
    Status put(std::string_view name, std::string_view bytes);
    // The whole current record, deletion flag included, as stored.
    std::string_view record() const { return rec_; }
    // Replaces the whole current record with one of this table's layout
    // (recordLength() bytes: the deletion flag, then each field exactly its
    // width): one write check and one hot step, the same result as put() of
    // every field's bytes followed by deleteRecord() or recall().
    Status putRecord(std::string_view record);

    // --- records ---
    Status append();
    // Appends whole records of this table's layout, one after another, as
    // append() and putRecord() of each would; the last becomes current. In
    // exclusive use of a table without tags they go to the file in one write.
    Status appendRecords(std::string_view records);
    Status deleteRecord();
    Status recall();
    Status commit();
    // Record lock (recno 0: the current record). releaseOthers follows RLock();
    // false keeps the others, as dbRLock() does.
    Status rlock(uint32_t recno, bool* locked, bool releaseOthers = true);
    Status flock(bool* locked);
    Status unlock();  // every record lock and the file lock
    Status unlockRecord(uint32_t recno);
    bool isLocked(uint32_t recno) const;
    bool fileLocked() const { return flocked_; }
    std::vector<uint32_t> lockedRecords() const { return locked_; }
    // Appends every live record of source, fields matched by name.
    Status appendFrom(Table& source);

    // --- checks ---
    // Every tag against the records (one key per record, the right key) and
    // the tree checks of the index files.
    Status checkIndexes();
    CdxTag* tagObject(std::string_view name) const;

    // Byte offsets of the locks for this table's scheme.
    uint64_t recordLockOffset(uint32_t recno) const;
    uint64_t fileLockOffset() const;
    uint64_t fileLockLength() const;
    uint64_t appendLockOffset() const;
    static constexpr uint64_t kIndexLockOffset = 0x7FFFFFFE;

private:
    struct Bag {
        std::string path;
        std::unique_ptr<CdxFile> cdx;
        RangeLocks locks;
        bool production = false;
    };
    struct TagState {
        CdxTag* tag = nullptr;
        Bag* bag = nullptr;
        std::unique_ptr<KeyExpr> expr;  // null for an opaque tag
    };
    Table() = default;

    // Open and index plumbing (Table.cpp / TableIndex.cpp).
    Status openBag(const std::string& bagPath, bool production);
    Status bagForTag(const std::string& bagPath, Bag** out);  // open, existing or new
    Status writeTag(Bag* bag, const std::string& name, std::string_view expression, KeyType type, int keyLen,
                    KeyList keys, bool syncFile);
    Status prepareTags(Bag* bag);
    void rebuildTagList();
    TagState* current() const { return order_ < 0 ? nullptr : const_cast<TagState*>(&tags_[order_]); }
    TagState* findTag(std::string_view name) const;
    Status makeKey(const TagState& t, std::string_view record, std::string* key) const;
    std::string productionBagPath(bool forCreate) const;
    Status checkWritableIndexes() const;

    // Record plumbing (TableWrite.cpp).
    Status readCurrent();
    Status goHot();
    Status goCold();
    Status updateKeys();
    Status writeHeaderIfNeeded();
    Status checkWrite();
    bool visible(uint32_t recno);
    std::function<bool(uint32_t)> visibility();
    Status releaseRecordLocks(uint32_t keep);
    Status lockIndex(bool write);
    Status unlockIndex();

    // Navigation plumbing (TableNav.cpp).
    Status setEof();
    Status positionOnCursor();
    Status checkKeyRecord(uint32_t recno);
    Status syncCursor();
    Status skipRaw(int dir);
    Status skipFilter(int dir, bool fromBottom);
    Status naturalTop();
    Status naturalBottom();
    Status dropDeleted(std::vector<uint32_t>* records);

    Env* env_ = nullptr;
    std::string path_;
    std::string alias_;
    OpenOptions options_;
    std::unique_ptr<DbfFile> dbf_;
    RangeLocks dbfLocks_;  // declared after dbf_: released before it closes
    std::vector<std::unique_ptr<Bag>> bags_;
    std::vector<TagState> tags_;                   // tags of every bag, in list order
    int order_ = -1;                               // index into tags_, -1 natural
    std::unordered_map<std::string, int> byName_;  // upper-case field name -> 0-based
    std::unique_ptr<RecordBytes> view_;
    bool vfpx_ = false;
    bool showDeleted_ = true;
    bool closed_ = false;

    uint32_t recCount_ = 0;
    uint32_t recno_ = 0;
    std::string rec_;
    bool bof_ = true, eof_ = true, found_ = false;
    bool hot_ = false;
    bool appended_ = false;             // current record appended, keys not yet added
    bool written_ = false;              // a change the header on disk does not show: header at close
    std::vector<std::string> hotKeys_;  // per tag, at go-hot
    std::vector<uint32_t> locked_;
    bool flocked_ = false;
    int indexLockDepth_ = 0;
    std::unique_ptr<IndexCursor> cursor_;
};

}  // namespace dbf
