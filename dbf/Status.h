#pragma once
// Result of a table-driver operation. The driver never throws: every call that
// can fail returns a Status carrying the runtime's error codes so that the
// program's failure texts read as the original's.
#include <string>

namespace dbf {

// General error codes of the runtime (EG_*), as reported in failure texts.
enum GenCode : int {
    EG_ARG = 1,
    EG_NOFUNC = 7,
    EG_CREATE = 20,
    EG_OPEN = 21,
    EG_CLOSE = 22,
    EG_READ = 23,
    EG_WRITE = 24,
    EG_CORRUPTION = 32,
    EG_DATATYPE = 33,
    EG_DATAWIDTH = 34,
    EG_NOTABLE = 35,
    EG_SHARED = 37,
    EG_UNLOCKED = 38,
    EG_READONLY = 39,
    EG_APPENDLOCK = 40,
    EG_LOCK = 41,
    EG_NOORDER = 36,
    EG_RENAME = 26,
    EG_SYNTAX = 2,
};

struct Status {
    enum class Kind { Ok, NetErr, Error };

    Kind kind = Kind::Ok;
    int genCode = 0;    // EG_* code
    int subCode = 0;    // driver subcode (EDBF_*, EDBFCDX_*)
    int osCode = 0;     // operating-system code as the original reports it (32 = sharing violation)
    std::string description;  // Spanish description of the general code
    std::string fileName;     // file the error concerns, as given to the driver
    std::string operation;    // what was being done ("DBFOPEN", "WRITE", ...)

    static Status ok() { return {}; }
    static Status error(int gen, int sub, int os, std::string description, std::string file,
                        std::string operation = {}) {
        Status s;
        s.kind = Kind::Error;
        s.genCode = gen;
        s.subCode = sub;
        s.osCode = os;
        s.description = std::move(description);
        s.fileName = std::move(file);
        s.operation = std::move(operation);
        return s;
    }
    // A refused share or lock: the runtime's "network error" result, not an exception.
    static Status netErr(int gen, int sub, int os, std::string description, std::string file,
                         std::string operation = {}) {
        Status s = error(gen, sub, os, std::move(description), std::move(file), std::move(operation));
        s.kind = Kind::NetErr;
        return s;
    }

    bool isOk() const { return kind == Kind::Ok; }
    bool isNetErr() const { return kind == Kind::NetErr; }
    explicit operator bool() const { return isOk(); }
};

}  // namespace dbf
