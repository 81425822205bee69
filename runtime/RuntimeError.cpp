#include "runtime/RuntimeError.h"

#include "dbf/Status.h"

namespace runtime {

RuntimeError::RuntimeError(QString description, int genCode, int subCode, int osCode, QString fileName,
                           QString operation, QString subsystem)
    : description(std::move(description)),
      genCode(genCode),
      subCode(subCode),
      osCode(osCode),
      fileName(std::move(fileName)),
      operation(std::move(operation)),
      subsystem(std::move(subsystem)) {}

RuntimeError RuntimeError::fromStatus(const dbf::Status& status) {
    return RuntimeError(QString::fromStdString(status.description), status.genCode, status.subCode,
                        status.osCode, QString::fromStdString(status.fileName),
                        QString::fromStdString(status.operation), QStringLiteral("DBFCDX"));
}

RuntimeError& RuntimeError::raisedHere(SourceLocation where) {
    raisedInFunction = QString::fromUtf8(where.function_name());
    raisedInFile = QString::fromUtf8(where.file_name());
    raisedAtLine = static_cast<int>(where.line());
    return *this;
}

void raiseIfFailed(const dbf::Status& status, SourceLocation where) {
    if (!status.isOk()) throw RuntimeError::fromStatus(status).raisedHere(where);
}

const char* RuntimeError::what() const noexcept {
    // Building the text can throw, which would end the program in a noexcept function. The
    // returned pointer leads into what_ and lasts until the next what() call or the object's end.
    try {
        what_ = failureText(*this).toStdString();
    } catch (...) {
        return "RuntimeError";
    }
    return what_.c_str();
}

QString failureText(const FailureValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    const auto* error = std::get_if<RuntimeError>(&value);
    if (!error) return QString::fromLatin1(kGenericFailureText);

    const QString& crlf = kCrLf;
    QString out = error->description;
    if (!error->fileName.isEmpty()) out += crlf + QStringLiteral("Fichero: ") + error->fileName;
    if (!error->operation.isEmpty()) out += crlf + QStringLiteral("Operacion: ") + error->operation;
    out += crlf + QStringLiteral("Error SO: ") + QString::number(error->osCode) +
           QStringLiteral(" / subcodigo: ") + QString::number(error->subCode);
    return out;
}

Failure::Failure(QString text) : text_(std::move(text)), what_(text_.toStdString()) {}

Failure::Failure(QString text, RuntimeError cause)
    : text_(std::move(text)), cause_(std::move(cause)), what_(text_.toStdString()) {}

void raiseFailure(const QString& text) {
    throw Failure(text);
}

void raiseFailure(const QString& text, const RuntimeError& cause) {
    throw Failure(text, cause);
}

FailureValue caughtFailure() {
    try {
        throw;
    } catch (const Failure& failure) {
        return FailureValue(failure.text());
    } catch (const RuntimeError& error) {
        return FailureValue(error);
    } catch (...) {
        return FailureValue(std::monostate{});
    }
}

QString stepFailureText(const QString& step, const FailureValue& value) {
    return step + kCrLf + failureText(value);
}

}  // namespace runtime
