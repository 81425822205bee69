#pragma once
// The runtime error: what the original's language runtime raised when a table,
// file or argument operation failed. Long operations trap it and turn it (or a
// raised text) into the failure text shown to the user.
#include <QString>

#include <exception>
#include <optional>
#include <source_location>
#include <string>
#include <variant>

namespace dbf {
struct Status;
}

namespace runtime {

// Where an error was raised. Clang 14 cannot build libstdc++'s
// std::source_location (the fuzz targets are built with it): there the
// place is simply not known.
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
struct SourceLocation {
    static constexpr SourceLocation current() noexcept { return {}; }
    constexpr const char* function_name() const noexcept { return ""; }
    constexpr const char* file_name() const noexcept { return ""; }
    constexpr unsigned line() const noexcept { return 0; }
};
#endif

// General codes of the runtime errors raised here (same numbers as the
// original runtime's EG_* codes).
inline constexpr int kEgArg = 1;
inline constexpr int kEgBound = 2;
inline constexpr int kEgNumOverflow = 4;
inline constexpr int kEgZeroDiv = 5;
inline constexpr int kEgDataType = 33;
inline constexpr int kEgDataWidth = 34;

class RuntimeError : public std::exception {
public:
    RuntimeError() = default;
    RuntimeError(QString description, int genCode, int subCode = 0, int osCode = 0, QString fileName = {},
                 QString operation = {}, QString subsystem = {});

    // The error a failed table-driver call stands for (subsystem "DBFCDX").
    // The driver's strings are UTF-8.
    static RuntimeError fromStatus(const dbf::Status& status);

    // Records where the error was raised (for the error log); returns *this so
    // that `throw RuntimeError(...).raisedHere();` reads naturally.
    RuntimeError& raisedHere(SourceLocation where = SourceLocation::current());

    const char* what() const noexcept override;

    QString description;       // Spanish description of the general code
    int genCode = 0;           // EG_* general code
    int subCode = 0;           // subsystem's own code
    int osCode = 0;            // operating-system code, 0 when none
    QString fileName;          // file concerned, empty when none
    QString operation;         // operation being done, empty when none
    QString subsystem;         // "DBFCDX", "BASE", ...
    QString raisedInFunction;  // where raised (empty when unknown)
    QString raisedInFile;
    int raisedAtLine = 0;

private:
    mutable std::string what_;
};

// Raises the error a failed table-driver call stands for, recorded as raised
// where this is called; nothing when the call succeeded.
void raiseIfFailed(const dbf::Status& status, SourceLocation where = SourceLocation::current());

// A failure value as caught by an operation's error trap: a text, a runtime
// error, or nothing (anything else that reached the trap).
using FailureValue = std::variant<std::monostate, QString, RuntimeError>;

// The text shown for a failure value. A text is given unchanged; a runtime error
// is its description, then a line "Fichero: <file>" when it has a file name, a
// line "Operacion: <operation>" when it has an operation, and the line
// "Error SO: <os> / subcodigo: <sub>"; lines end in CR LF between them. Anything
// else gives the generic stop text.
QString failureText(const FailureValue& value);

// The failure text with the running step's name on the line before it, as the
// backup and the index rebuild show it.
QString stepFailureText(const QString& step, const FailureValue& value);

// The text given for a failure value that is neither a text nor a runtime error.
inline constexpr const char* kGenericFailureText =
    "Operacion detenida. Revise los datos y las copias temporales.";

// The one failure raised above the table driver: a long operation's failure
// text and, where it came from one, the runtime error behind it. The
// operation's error trap turns it into its text as the failure value.
class Failure : public std::exception {
public:
    explicit Failure(QString text);
    Failure(QString text, RuntimeError cause);

    const QString& text() const { return text_; }
    // The runtime error the text was made from, when there was one.
    const std::optional<RuntimeError>& cause() const { return cause_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString text_;
    std::optional<RuntimeError> cause_;
    std::string what_;
};

// Raises a failure text to the operation's error trap, which takes a failure,
// a RuntimeError or anything else as its failure value.
[[noreturn]] void raiseFailure(const QString& text);
// The same for a text made from a runtime error, which the failure keeps.
[[noreturn]] void raiseFailure(const QString& text, const RuntimeError& cause);

// The failure value an operation's error trap makes of what reached it: the
// text of a failure, a runtime error, or nothing for anything else. Call it
// only inside a catch block.
FailureValue caughtFailure();

// Line break of every message text.
inline const QString kCrLf = QStringLiteral("\r\n");

}  // namespace runtime
