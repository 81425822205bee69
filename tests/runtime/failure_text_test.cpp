/*
 * Checks how a failure turns into the message shown to the user, and how a runtime error takes its
 * details from a driver status. A failure value holds nothing, ready text or a full error, and
 * each kind has its own path into the text. Details missing from an error drop their line from the
 * message. The last test follows an error through a throw to make sure that a handler for
 * std::exception still gets the same text.
 */
#include "runtime/RuntimeError.h"

#include "dbf/Status.h"

#include <gtest/gtest.h>

using runtime::FailureValue;
using runtime::RuntimeError;

namespace {

struct FailureCase {
    const char* name;
    FailureValue value;
    QString expected;
};

TEST(FailureText, EachBranch) {
    // The numbers are the general code, the subcode and the system code, in that order. The
    // message shows the last two the other way round and leaves the general code out.
    const RuntimeError full(QStringLiteral("Error de apertura"), 21, 1001, 32, QStringLiteral("HEMPRESA.DBF"),
                            QStringLiteral("DBFOPEN"));
    // An empty file name leaves out the whole "Fichero" line, not just the name.
    const RuntimeError noFile(QStringLiteral("Error de escritura"), 24, 1011, 5, {}, QStringLiteral("WRITE"));
    const RuntimeError noOperation(QStringLiteral("Error de lectura"), 23, 1010, 0,
                                   QStringLiteral("HNOMINA.CDX"));
    const RuntimeError bare(QStringLiteral("Argumento erróneo"), 1, 1089);
    // Ready text passes through as it is, with its single \n, while composed messages join their
    // lines with \r\n. The line with the system error and subcode is there even when the system
    // code is 0.
    const FailureCase cases[] = {
        {"text unchanged", QStringLiteral("No se pudo copiar\nHTRABAJA.DBF"),
         QStringLiteral("No se pudo copiar\nHTRABAJA.DBF")},
        {"empty text stays empty", QString(), QString()},
        {"nothing", std::monostate{},
         QStringLiteral("Operacion detenida. Revise los datos y las copias temporales.")},
        {"file and operation", full,
         QStringLiteral("Error de apertura\r\nFichero: HEMPRESA.DBF\r\nOperacion: DBFOPEN\r\n"
                        "Error SO: 32 / subcodigo: 1001")},
        {"operation only", noFile,
         QStringLiteral("Error de escritura\r\nOperacion: WRITE\r\nError SO: 5 / subcodigo: 1011")},
        {"file only", noOperation,
         QStringLiteral("Error de lectura\r\nFichero: HNOMINA.CDX\r\nError SO: 0 / subcodigo: 1010")},
        {"neither", bare, QStringLiteral("Argumento erróneo\r\nError SO: 0 / subcodigo: 1089")},
    };
    for (const auto& c : cases) EXPECT_EQ(runtime::failureText(c.value), c.expected) << c.name;
}

TEST(FailureText, StepNameGoesOnTheLineBefore) {
    // The step name is set before the finished failure text, so the general message for "nothing"
    // still follows it.
    EXPECT_EQ(runtime::stepFailureText(QStringLiteral("Copiar HNOMINA.DBF"), std::monostate{}),
              QStringLiteral("Copiar HNOMINA.DBF\r\nOperacion detenida. Revise los datos y las "
                             "copias temporales."));
}

TEST(RuntimeError, FromDriverStatusKeepsEveryCode) {
    const auto status =
        dbf::Status::netErr(dbf::EG_OPEN, 1001, 32, "Error de apertura", "HNOTAS.DBF", "DBFOPEN");
    const RuntimeError e = RuntimeError::fromStatus(status);
    EXPECT_EQ(e.genCode, dbf::EG_OPEN);
    EXPECT_EQ(e.subCode, 1001);
    EXPECT_EQ(e.osCode, 32);
    EXPECT_EQ(e.description, QStringLiteral("Error de apertura"));
    EXPECT_EQ(e.fileName, QStringLiteral("HNOTAS.DBF"));
    EXPECT_EQ(e.operation, QStringLiteral("DBFOPEN"));
    // The subsystem is not among the values given to netErr above, yet it must still arrive in the
    // error.
    EXPECT_EQ(e.subsystem, QStringLiteral("DBFCDX"));
}

TEST(RuntimeError, CaughtAsStdExceptionCarriesTheText) {
    try {
        // The result of raisedHere() is what gets thrown, so it must still be a RuntimeError; as a
        // plain base class the object would lose its extra fields.
        throw RuntimeError(QStringLiteral("Error de creación"), 20, 1004, 13,
                           QStringLiteral("QZ_NOM_LOTE.JSON"))
            .raisedHere();
    } catch (const std::exception& e) {
        // No operation was given, so its line is absent. The accented letter must also survive the
        // change from QString to narrow text.
        EXPECT_STREQ(e.what(),
                     "Error de creación\r\nFichero: QZ_NOM_LOTE.JSON\r\nError SO: 13 / subcodigo: 1004");
        // A cast to a reference throws std::bad_cast when the type is wrong, which would fail the
        // test.
        const auto& re = dynamic_cast<const RuntimeError&>(e);
        EXPECT_GT(re.raisedAtLine, 0);
        EXPECT_FALSE(re.raisedInFunction.isEmpty());
    }
}

}  // namespace
