// The error handler: the log text, guarded callbacks, the real error dialog's "Continuar", and
// "Salir" ending a child process with exit code 1 after writing error.log.
#include "kit/services/ErrorHandler.h"
#include "kit/services/MessageScript.h"
#include "runtime/RuntimeError.h"
#include "tests/kit/ChildScenarios.h"
#include "tests/kit/ModalHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Runs the test inside a scratch working folder (error.log goes to the working folder).
class InScratchFolder {
public:
    InScratchFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(folder_.path()); }
    ~InScratchFolder() { QDir::setCurrent(previous_); }
    QString log() const {
        QFile file(folder_.filePath(QStringLiteral("error.log")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }
    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    QString previous_;
};

runtime::RuntimeError openError() {
    return runtime::RuntimeError(QStringLiteral("Error de apertura"), 21, 1001, 2,
                                 QStringLiteral("HEMPRESA.DBF"), QStringLiteral("DBUSEAREA"),
                                 QStringLiteral("DBFCDX"));
}

}  // namespace

TEST(ErrorLog, NamesEveryDetailOfTheError) {
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4));
    const std::source_location caught = std::source_location::current();
    const QString runtimeLog =
        kit::errorLogText(openError().raisedHere(), when, QStringLiteral("Nodira 1.0"), caught);
    const QString plainLog =
        kit::errorLogText(std::runtime_error("índice roto"), when, QStringLiteral("Nodira 1.0"), caught);
    struct Case {
        const QString* log;
        const char* line;
    };
    const Case cases[] = {
        {&runtimeLog, "Fecha: 07-03-2026 09:05:04\r\n"},
        {&runtimeLog, "Aplicación: Nodira 1.0\r\n"},
        {&runtimeLog, "Descripción: Error de apertura\r\n"},
        {&runtimeLog, "Subsistema: DBFCDX\r\n"},
        {&runtimeLog, "Código general: 21\r\n"},
        {&runtimeLog, "Subcódigo: 1001\r\n"},
        {&runtimeLog, "Código del sistema: 2\r\n"},
        {&runtimeLog, "Operación: DBUSEAREA\r\n"},
        {&runtimeLog, "Fichero: HEMPRESA.DBF\r\n"},
        {&runtimeLog, "Lanzado en: " __FILE__},
        {&runtimeLog, "Capturado en: " __FILE__},
        {&plainLog, "Descripción: índice roto\r\n"},
        {&plainLog, "Tipo: std::runtime_error\r\n"},
        {&plainLog, "Capturado en: " __FILE__},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.log->contains(QString::fromUtf8(c.line))) << c.line << "\n" << c.log->toStdString();
    EXPECT_TRUE(runtimeLog.endsWith(QStringLiteral("\r\n")));
}

TEST(Guarded, AnEscapedErrorIsLoggedShownAndTheActionAbandoned) {
    InScratchFolder scratch;
    QFile old(QDir(scratch.path()).filePath(QStringLiteral("error.log")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("informe anterior, mucho más largo que el nuevo ..................................");
    old.close();

    kit::MessageScript script;
    script.error(QStringLiteral("Error de apertura"), /*quit=*/false);
    bool after = false;
    const bool completed = kit::guarded([&] {
        throw openError();
        after = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(after);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(scratch.log().startsWith(QStringLiteral("Fecha: ")));
    EXPECT_FALSE(scratch.log().contains(QStringLiteral("informe anterior")));
    EXPECT_TRUE(scratch.log().contains(QStringLiteral("Fichero: HEMPRESA.DBF")));
}

TEST(Guarded, AnswersOfCallbacksAndTheirFallback) {
    kit::MessageScript script;
    script.error(QStringLiteral("sin memoria"));
    EXPECT_EQ(kit::guardedOr(-1, [] { return 7; }), 7);
    EXPECT_EQ(kit::guardedOr(-1, []() -> int { throw std::runtime_error("sin memoria"); }), -1);
    EXPECT_TRUE(kit::guarded([] {}));
}

TEST(ErrorDialog, TheRealDialogContinues) {
    InScratchFolder scratch;
    std::vector<QString> answered;
    kit::setErrorDialogAnswer({});  // the real dialog this time
    kit_tests::BoxClick seen;
    kit_tests::clickOnNextBox(QStringLiteral("Continuar"), &seen);
    EXPECT_FALSE(kit::guarded([] { throw openError(); }));
    EXPECT_EQ(seen.title, QStringLiteral("Error"));
    EXPECT_EQ(seen.text, QStringLiteral("Error de apertura\nSe ha guardado el detalle en error.log."));
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("Salir")));
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("Continuar")));
    EXPECT_FALSE(scratch.log().isEmpty());

    // Through the answer seam no dialog is shown.
    kit::setErrorDialogAnswer([&](const QString& text) {
        answered.push_back(text);
        return false;
    });
    EXPECT_FALSE(kit::guarded([] { throw std::runtime_error("otra vez"); }));
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0], QStringLiteral("otra vez\r\nSe ha guardado el detalle en error.log."));
    kit::setErrorDialogAnswer([](const QString& text) {
        ADD_FAILURE() << "unexpected error dialog: " << text.toStdString();
        return false;
    });
}

TEST(ErrorDialog, SalirEndsTheProgramWithExitCodeOneAfterWritingTheLog) {
    QTemporaryDir folder;
    QProcess child;
    kit_tests::startChild(child, QStringLiteral("error-quit"), folder.path());
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1);
    EXPECT_FALSE(child.readAllStandardOutput().contains("continued"));
    QFile log(QDir(folder.path()).filePath(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Fecha: 07-03-2026 09:05:04\r\nAplicación: Nodira prueba\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lanzado en: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("ChildScenarios.cpp")));
}

TEST(ErrorDialog, AnErrorEscapingAnyEventHandlerStillReachesTheHandler) {
    InScratchFolder scratch;
    struct Throwing : QObject {
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) throw std::runtime_error("evento roto");
            return QObject::event(e);
        }
    } receiver;
    kit::MessageScript script;
    script.error(QStringLiteral("evento roto"));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(scratch.log().contains(QStringLiteral("Descripción: evento roto")));
}
