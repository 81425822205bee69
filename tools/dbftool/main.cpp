// dbftool: inspect, verify and rebuild tables and their index tags.
//
//   dbftool info FILE.DBF             structure, counts, tags with expressions
//   dbftool dump FILE.DBF [--deleted] records as UTF-8 text (deleted ones only with --deleted)
//   dbftool order FILE.DBF TAG        record numbers in tag order, deleted included
//   dbftool keys FILE.DBF TAG         record number TAB key as hexadecimal
//   dbftool check FILE.DBF            every tag against the records and the tree checks
//   dbftool reindex FILE.DBF          rebuilds every tag with its name and expression, in order
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/Table.h"
#include "tools/dbftool/Text.h"

using namespace dbf;

namespace {

// Exit code 2 means a wrong command line; a failure while working on the table gives 1 through
// fail().
int usage() {
    std::fprintf(stderr,
                 "usage: dbftool info FILE.DBF | dump FILE.DBF [--deleted] | order FILE.DBF TAG |\n"
                 "               keys FILE.DBF TAG | check FILE.DBF | reindex FILE.DBF\n");
    return 2;
}

int fail(const Status& s) {
    std::fprintf(stderr, "dbftool: %s\n", dbftool::describe(s).c_str());
    return 1;
}

// Writes *rc only when opening fails, so the caller has to set it beforehand. main() takes an
// empty pointer as the failure and returns *rc.
std::unique_ptr<Table> openOrReport(const std::string& path, bool readOnly, bool exclusive, int* rc) {
    OpenOptions o;
    o.readOnly = readOnly;
    o.shared = !exclusive;
    std::unique_ptr<Table> t;
    Status s = Table::open(path, o, &t);
    if (!s) *rc = fail(s);
    return t;
}

int info(Table& t) {
    uint32_t n = 0;
    if (Status s = t.lastRec(&n); !s) return fail(s);
    std::printf(
        "file: %s\nversion: 0x%02X\nrecords: %u (header count %u)\nheader length: %u\nrecord length: %u\n",
        t.path().c_str(), t.dbf().version(), n, t.headerCount(), t.dbf().headerLength(),
        t.dbf().recordLength());
    std::printf("fields: %zu\n", t.fields().size());
    int i = 0;
    for (const FieldInfo& f : t.fields())
        std::printf("  %2d %-10s %c %3u %u%s\n", ++i, f.name.c_str(), f.type, f.width, f.decimals,
                    f.known() ? "" : " (another type)");
    std::printf("tags: %zu\n", t.tags().size());
    for (const TagInfo& ti : t.tags())
        std::printf("  %-10s len %3d  %s%s\n", ti.name.c_str(), ti.keyLen,
                    dbftool::toUtf8(ti.expression).c_str(), ti.opaque ? "  (cannot be evaluated)" : "");
    return 0;
}

// The lines are tab-separated: the record number first, with "*" appended when the record is
// deleted, then the fields in table order. Deleted record 7 starts with "7*" when --deleted is
// given.
int dump(Table& t, bool withDeleted) {
    uint32_t n = 0;
    if (Status s = t.lastRec(&n); !s) return fail(s);
    // Record numbers start at 1, so an empty table prints nothing and still succeeds.
    for (uint32_t r = 1; r <= n; ++r) {
        if (Status s = t.goTo(r); !s) return fail(s);
        if (t.deleted() && !withDeleted) continue;
        std::string line = std::to_string(r) + (t.deleted() ? "*" : "");
        for (size_t i = 0; i < t.fields().size(); ++i) {
            line += '\t';
            // raw() counts fields from 1 while fields() is indexed from 0, hence i + 1.
            line += dbftool::fieldText(t.fields()[i], t.raw(int(i + 1)));
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

// Showing deleted records is switched on before the walk starts, so that the listing covers the
// whole tag and not just the live records.
int walkTag(Table& t, const std::string& tag, bool withKeys) {
    t.setShowDeleted(true);
    if (Status s = t.setOrder(tag); !s) return fail(s);
    Status s = t.goTop();
    // s carries the result of goTop() and of each skip(), so the loop ends either at the end of
    // the table or on the first error, and the final return tells the two apart.
    for (; s && !t.eof(); s = t.skip(1)) {
        if (!withKeys) {
            std::printf("%u\n", t.recNo());
            continue;
        }
        std::string key;
        // The status goes into the outer s, so leaving the loop here still reports the error after
        // it.
        if (!(s = t.currentKey(&key))) break;
        std::printf("%u\t%s\n", t.recNo(), dbftool::hex(key).c_str());
    }
    return s ? 0 : fail(s);
}

int check(Table& t) {
    uint32_t n = 0;
    if (Status s = t.lastRec(&n); !s) return fail(s);
    // Only a header count above the number of records found is an error: 12 against 10 fails,
    // while 10 against 12 goes on to the index check.
    if (t.headerCount() > n) {
        std::fprintf(stderr, "dbftool: %s: header counts %u records, the file holds %u\n", t.path().c_str(),
                     t.headerCount(), n);
        return 1;
    }
    if (Status s = t.checkIndexes(); !s) return fail(s);
    std::printf("%s: %u records, %zu tags: ok\n", t.path().c_str(), n, t.tags().size());
    return 0;
}

// Works in a fixed order: copy the tag list, refuse opaque tags, collect the bag files, detach
// them, delete them, then create the tags again in their old order.
int reindex(Table& t) {
    // A copy, because names, expressions and bag paths are still needed after ordListClear() and
    // the removal of the files.
    std::vector<TagInfo> tags = t.tags();
    for (const TagInfo& ti : tags) {
        // The whole list is checked before the first file is removed, so a tag that cannot be
        // evaluated ends the run with the bags untouched.
        if (ti.opaque) {
            std::fprintf(stderr, "dbftool: tag %s cannot be rebuilt: its expression cannot be evaluated\n",
                         ti.name.c_str());
            return 1;
        }
    }
    // The bags start again empty, so the rebuilt files hold no freed pages.
    std::vector<std::string> bags;
    // Several tags can share one bag. Its path is kept once, since a second std::remove() of the
    // same file would fail and stop the rebuild.
    for (const TagInfo& ti : tags)
        if (std::find(bags.begin(), bags.end(), ti.bagPath) == bags.end()) bags.push_back(ti.bagPath);
    // The table lets go of its bags before their files are deleted.
    if (Status s = t.ordListClear(); !s) return fail(s);
    for (const std::string& bag : bags) {
        if (std::remove(bag.c_str()) != 0) {
            std::fprintf(stderr, "dbftool: cannot remove %s\n", bag.c_str());
            return 1;
        }
    }
    for (const TagInfo& ti : tags)
        if (Status s = t.createTag(ti.name, ti.expression, ti.bagPath); !s) return fail(s);
    // Closed explicitly so that an error at this point reaches the exit code before success is
    // printed.
    if (Status s = t.close(); !s) return fail(s);
    std::printf("%zu tags rebuilt\n", tags.size());
    return 0;
}

}  // namespace

// The table is opened before the command word and the argument count are fully checked, so a file
// that cannot be opened gives 1 even with an unknown command.
int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string cmd = argv[1], path = argv[2];
    int rc = 0;
    // reindex alone opens the table writable and exclusive; the other commands open it read-only
    // and shared.
    bool writes = cmd == "reindex";
    auto t = openOrReport(path, !writes, writes, &rc);
    if (!t) return rc;
    if (cmd == "info" && argc == 3) return info(*t);
    if (cmd == "dump" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "--deleted") == 0)))
        return dump(*t, argc == 4);
    if (cmd == "order" && argc == 4) return walkTag(*t, argv[3], false);
    if (cmd == "keys" && argc == 4) return walkTag(*t, argv[3], true);
    if (cmd == "check" && argc == 3) return check(*t);
    if (cmd == "reindex" && argc == 3) return reindex(*t);
    return usage();
}
