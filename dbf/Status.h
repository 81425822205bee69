#pragma once
// Result of a table-driver operation. The driver never throws: every call that
// can fail returns a Status carrying the runtime's error codes so that the
// program's failure texts read as the original's.
#include <string>
#include <utility>

namespace dbf {

// General error codes of the runtime (EG_*), as reported in failure texts.
enum GenCode : int {
    EG_ARG = 1,
    EG_NOFUNC = 12,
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
    EG_SYNTAX = 7,
    EG_NOALIAS = 15,
    EG_DUPALIAS = 18,
    EG_UNSUPPORTED = 30,
    EG_LIMIT = 31,
};

// Driver subcodes (EDBF_*), as the runtime's DBF layer reports them.
enum SubCode : int {
    EDBF_OPEN_DBF = 1001,
    EDBF_OPEN_INDEX = 1003,
    EDBF_CREATE_DBF = 1004,
    EDBF_CREATE_INDEX = 1006,
    EDBF_READ = 1010,
    EDBF_WRITE = 1011,
    EDBF_CORRUPT = 1012,
    EDBF_DATATYPE = 1020,
    EDBF_DATAWIDTH = 1021,
    EDBF_UNLOCKED = 1022,
    EDBF_SHARED = 1023,
    EDBF_APPENDLOCK = 1024,
    EDBF_READONLY = 1025,
    EDBF_LIMITEXCEEDED = 1027,
    EDBF_LOCK = 1038,
    EDBF_NOTAG = 1201,  // no such order in the index file (the runtime's EDBFCDX code)
};

// OS codes as the original reports them (Windows numbering).
enum OsCode : int {
    OS_SHARING_VIOLATION = 32,
    OS_LOCK_VIOLATION = 33,
};

// Spanish description of a general code, as the runtime's error texts give it.
inline const char* genDescription(int gen) {
    switch (gen) {
        case EG_ARG:
            return "Error de argumentos";
        case EG_SYNTAX:
            return "Error de sintaxis";
        case EG_NOFUNC:
            return "Función no definida";
        case EG_NOALIAS:
            return "No existe el alias";
        case EG_DUPALIAS:
            return "Alias actualmente en uso";
        case EG_CREATE:
            return "Error de creación";
        case EG_OPEN:
            return "Error de apertura";
        case EG_CLOSE:
            return "Error de cierre";
        case EG_READ:
            return "Error de lectura";
        case EG_WRITE:
            return "Error de escritura";
        case EG_RENAME:
            return "Error al renombrar";
        case EG_UNSUPPORTED:
            return "Operación no soportada";
        case EG_LIMIT:
            return "Límite excedido";
        case EG_CORRUPTION:
            return "Se detectó corrupción";
        case EG_DATATYPE:
            return "Error de tipo de datos";
        case EG_DATAWIDTH:
            return "Error de anchura de datos";
        case EG_NOTABLE:
            return "Area de trabajo no usada";
        case EG_NOORDER:
            return "Area de trabajo no indexada";
        case EG_SHARED:
            return "Se requiere uso exclusivo";
        case EG_UNLOCKED:
            return "Se requiere bloqueo";
        case EG_READONLY:
            return "Escritura no autorizada";
        case EG_APPENDLOCK:
            return "Fallo en el bloqueo al añadir";
        case EG_LOCK:
            return "Fallo en el bloqueo";
        default:
            return "Error desconocido";
    }
}

struct [[nodiscard]] Status {
    enum class Kind { Ok, NetErr, Error };

    Kind kind = Kind::Ok;
    int genCode = 0;          // EG_* code
    int subCode = 0;          // driver subcode (EDBF_*, EDBFCDX_*)
    int osCode = 0;           // operating-system code as the original reports it (32 = sharing violation)
    std::string description;  // Spanish description of the general code
    std::string fileName;     // file the error concerns, as given to the driver
    std::string operation;    // what was being done ("DBFOPEN", "WRITE", ...), or the field concerned
    std::string detail;       // the driver's own explanation (for logs and tools), not the runtime's text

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

    // Same, with the description taken from the general code.
    static Status fail(int gen, int sub, int os, std::string file, std::string operation = {}) {
        return error(gen, sub, os, genDescription(gen), std::move(file), std::move(operation));
    }
    static Status netFail(int gen, int sub, int os, std::string file, std::string operation = {}) {
        return netErr(gen, sub, os, genDescription(gen), std::move(file), std::move(operation));
    }

    Status& withDetail(std::string d) {
        detail = std::move(d);
        return *this;
    }

    bool isOk() const { return kind == Kind::Ok; }
    bool isNetErr() const { return kind == Kind::NetErr; }
    explicit operator bool() const { return isOk(); }
};

}  // namespace dbf
