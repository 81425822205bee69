#include "kit/services/ErrorHandler.h"

#include "kit/services/MessageBox.h"
#include "kit/services/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/RuntimeError.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

namespace kit {
namespace {

QString appTitle;
std::function<bool(const QString&)> dialogAnswer;

QString location(const QString& file, int line, const QString& function) {
    if (file.isEmpty() && function.isEmpty()) return QStringLiteral("(desconocido)");
    return file + QLatin1Char(':') + QString::number(line) + QStringLiteral(" (") + function +
           QLatin1Char(')');
}

QString location(const std::source_location& where) {
    return location(QString::fromUtf8(where.file_name()), static_cast<int>(where.line()),
                    QString::fromUtf8(where.function_name()));
}

// Writes the log in the working folder, replacing the previous one. A log that cannot be
// written must not hide the error itself: the dialog is shown all the same.
void writeLog(const QString& text) {
    QSaveFile file(QDir::current().filePath(QStringLiteral("error.log")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.toUtf8());
    file.commit();
}

// The readable C++ name of an exception's type ("std::runtime_error").
QString typeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && readable ? readable : type.name());
    std::free(readable);
    return name;
}

[[noreturn]] void quitProgram() {
    std::fflush(nullptr);
    std::exit(1);
}

}  // namespace

void setErrorDialogAnswer(std::function<bool(const QString&)> answer) {
    dialogAnswer = std::move(answer);
}

void setErrorAppTitle(const QString& title) {
    appTitle = title;
}
QString errorAppTitle() {
    return appTitle;
}

QString errorDescription(const std::exception& error) {
    if (const auto* runtimeError = dynamic_cast<const runtime::RuntimeError*>(&error))
        return runtimeError->description;
    if (const auto* failure = dynamic_cast<const runtime::Failure*>(&error)) return failure->text();
    return QString::fromUtf8(error.what());
}

QString errorDialogText(const std::exception& error) {
    return errorDescription(error) + QStringLiteral("\r\nSe ha guardado el detalle en error.log.");
}

QString errorLogText(const std::exception& error, const QDateTime& when, const QString& title,
                     const std::source_location& caughtAt) {
    QStringList lines;
    lines << QStringLiteral("Fecha: ") + when.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"))
          << QStringLiteral("Aplicación: ") + title
          << QStringLiteral("Descripción: ") + errorDescription(error);
    // A failure made from a runtime error logs that error's detail.
    const auto* failure = dynamic_cast<const runtime::Failure*>(&error);
    const runtime::RuntimeError* cause = failure && failure->cause() ? &*failure->cause() : nullptr;
    if (const auto* e = cause ? cause : dynamic_cast<const runtime::RuntimeError*>(&error)) {
        lines << QStringLiteral("Subsistema: ") + e->subsystem
              << QStringLiteral("Código general: ") + QString::number(e->genCode)
              << QStringLiteral("Subcódigo: ") + QString::number(e->subCode)
              << QStringLiteral("Código del sistema: ") + QString::number(e->osCode)
              << QStringLiteral("Operación: ") + e->operation << QStringLiteral("Fichero: ") + e->fileName
              << QStringLiteral("Lanzado en: ") +
                     location(e->raisedInFile, e->raisedAtLine, e->raisedInFunction);
    } else {
        lines << QStringLiteral("Tipo: ") + typeName(typeid(error));
    }
    lines << QStringLiteral("Capturado en: ") + location(caughtAt);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void reportError(const std::exception& error, std::source_location caughtAt) {
    writeLog(errorLogText(error, runtime::Clock::now(), appTitle, caughtAt));
    const QString text = errorDialogText(error);
    const bool quit = dialogAnswer && !MessageScript::active() ? dialogAnswer(text) : ErrorDialog(text);
    if (quit) quitProgram();
}

bool guarded(const std::function<void()>& callback, std::source_location caughtAt) {
    try {
        callback();
        return true;
    } catch (const std::exception& error) {
        reportError(error, caughtAt);
    } catch (...) {
        reportError(std::runtime_error("Error no identificado"), caughtAt);
    }
    return false;
}

}  // namespace kit
