#pragma once
// The runtime's database state: numbered work areas (the lowest free number is
// taken), the selected area, the program-wide settings "deleted records
// hidden" and "automatic opening of the production index", and the
// network-error flag set by a refused open or append. One GUI thread uses it:
// a worker thread runs under Database::RefusedHere, and any use of the work
// areas there raises Database::AccessRefused instead of racing the GUI thread.
#include <QString>

#include <memory>
#include <vector>

#include "dbf/DbfFile.h"
#include "runtime/WorkArea.h"

namespace runtime {

enum class ShareMode { Shared, Exclusive };

class Database {
public:
    // Raised by a work-area look-up, an open, a close or a commit made under
    // RefusedHere.
    struct AccessRefused {};
    // While alive, this thread may not use the work areas.
    class RefusedHere {
    public:
        RefusedHere() : before_(refused_) { refused_ = true; }
        ~RefusedHere() { refused_ = before_; }
        RefusedHere(const RefusedHere&) = delete;
        RefusedHere& operator=(const RefusedHere&) = delete;

    private:
        bool before_;
    };
    static bool refusedHere() { return refused_; }

    // Opens fileName (".DBF" added when it has no extension) in a new work area
    // under alias (empty: the file's base name in upper case) and selects it.
    // Returns the area number; 0 when another process refuses the share (the
    // network-error flag is then set). Any other failure raises a RuntimeError.
    // The production index opens with it while autoOpen() is on.
    static int use(const QString& fileName, const QString& alias, ShareMode mode, bool readOnly = false);
    // As use(), for an opening inside an operation's own error trap: there a
    // share refused by another holder is raised as its runtime error (the
    // sharing violation, with the file and the driver's codes) like any other
    // failure, instead of answering 0 with the network-error flag.
    static int useRaisingRefusal(const QString& fileName, const QString& alias, ShareMode mode,
                                 bool readOnly = false);
    // Creates an empty table from a structure, replacing an existing file.
    static void create(const QString& fileName, const std::vector<dbf::FieldDefinition>& structure);

    static bool netErr() { return netErr_; }
    static void setNetErr(bool on) { netErr_ = on; }

    // The area by alias (case-insensitive) or number; nullptr when none.
    static WorkArea* area(const QString& alias);
    static WorkArea* area(int number);
    // The area of an alias; a runtime error when no area has that alias.
    static WorkArea& require(const QString& alias);
    // Selected area number (0 when none is selected) and selection.
    static int selected() { return selected_; }
    static void select(int number) { selected_ = number; }
    static bool select(const QString& alias);  // false when the alias is not open
    static WorkArea* current() { return area(selected_); }

    static void close(const QString& alias);  // nothing when the alias is not open
    static void closeAll();
    static void commitAll();
    static std::vector<WorkArea*> areas();

    static bool deletedHidden() { return deletedHidden_; }
    static void setDeletedHidden(bool on) { deletedHidden_ = on; }
    static bool autoOpen() { return autoOpen_; }
    static void setAutoOpen(bool on) { autoOpen_ = on; }

private:
    static int open(const QString& fileName, const QString& alias, ShareMode mode, bool readOnly,
                    bool raiseRefusal);
    static std::vector<std::unique_ptr<WorkArea>> areas_;  // index = number - 1
    static int selected_;
    static bool netErr_;
    static bool deletedHidden_;
    static bool autoOpen_;
    static inline thread_local bool refused_ = false;
    static void refuseHere() {
        if (refused_) throw AccessRefused{};
    }
};

// Puts back the selected work area when it goes out of scope.
class SelectGuard {
public:
    SelectGuard() : selected_(Database::selected()) {}
    ~SelectGuard() { Database::select(selected_); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    int selected_;
};

// Puts back the two database settings when it goes out of scope.
class SettingsGuard {
public:
    SettingsGuard() : deleted_(Database::deletedHidden()), autoOpen_(Database::autoOpen()) {}
    ~SettingsGuard() {
        Database::setDeletedHidden(deleted_);
        Database::setAutoOpen(autoOpen_);
    }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    bool deleted_;
    bool autoOpen_;
};

// Puts back an area's order, the scope of that order and its record (and the
// selected area) when it goes out of scope; errors while putting back are
// swallowed, as the position is only a courtesy to the user's selection.
class PositionGuard {
public:
    explicit PositionGuard(WorkArea& area);
    ~PositionGuard();
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    SelectGuard select_;
    int areaNumber_;
    QString order_;
    std::optional<QString> scopeTop_;
    std::optional<QString> scopeBottom_;
    uint32_t recno_;
};

// Puts back only an area's record when it goes out of scope: for walks that
// move the record pointer and nothing else (cheaper than PositionGuard on the
// batch's hot paths). An error while putting back is swallowed.
class RecordGuard {
public:
    explicit RecordGuard(WorkArea& area);
    ~RecordGuard();
    RecordGuard(const RecordGuard&) = delete;
    RecordGuard& operator=(const RecordGuard&) = delete;

private:
    WorkArea& area_;
    uint32_t recno_;
};

// Closes a work area opened for one operation when it goes out of scope,
// however the operation ends; an error while closing is swallowed.
class CloseGuard {
public:
    explicit CloseGuard(QString alias) : alias_(std::move(alias)) {}
    ~CloseGuard();
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

private:
    QString alias_;
};

// Closes the work area of that alias when it is open, swallowing errors: for
// the clean-up paths of an operation that is already failing.
void closeQuietly(const QString& alias) noexcept;

}  // namespace runtime
