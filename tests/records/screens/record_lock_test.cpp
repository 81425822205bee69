// Saving an edited record while another process holds its record lock: the
// form refuses with the lock message and the record stays as it was.
#include "tests/records/screens/RecordsTestSupport.h"

#include "kit/services/MessageScript.h"
#include "records/screens/RecordForm.h"

#include "tests/support/HeldTable.h"

using namespace records;

namespace records_tests {
namespace {

// A second process that opens HEMPRESA shared and holds a lock on record
// `recno` (0: the whole file) until it goes.
test_support::HeldTable lockedElsewhere(uint32_t recno) {
    return test_support::HeldTable(
        QStringLiteral("HEMPRESA"), runtime::ShareMode::Shared,
        [recno](runtime::WorkArea& area) { return recno == 0 ? area.flock() : area.rlock(recno); },
        QStringLiteral("OTRO"));
}

TEST_F(RecordsTest, ARecordLockedByAnotherProcessIsNotWritten) {
    const uint32_t recno = addRecord(QStringLiteral("HEMPRESA"),
                                     {{"NumCliente", "0001"}, {"Nombre", "ANTES"}, {"Nif", "012345678Z"}});
    runtime::Database::require(QStringLiteral("HEMPRESA")).goTo(recno);
    const test_support::HeldTable other = lockedElsewhere(recno);
    ASSERT_TRUE(other.held());

    kit::MessageScript script;
    script.stop(QStringLiteral("Error"), QStringLiteral("El registro está en uso por otro usuario."));
    InDialog body([&](kit::Dialog& dialog) {
        kit::DialogDriver(page(dialog, 0)).typeInto(1001, QStringLiteral("DESPUES"));
        acceptOrLeave(dialog);
    });
    EXPECT_FALSE(QZFICHA(QStringLiteral("HEMPRESA"), false, QStringLiteral("Ficha del empleador")));
    EXPECT_EQ(textOf(QStringLiteral("HEMPRESA"), recno, "Nombre").trimmed(), QStringLiteral("ANTES"));
}

TEST_F(RecordsTest, ARefusedAppendWritesNothing) {
    const test_support::HeldTable other = lockedElsewhere(0);
    ASSERT_TRUE(other.held());
    kit::MessageScript script;
    script.stop(QStringLiteral("Error"), QStringLiteral("No puedo añadir el registro."));
    InDialog body([&](kit::Dialog& dialog) {
        kit::DialogDriver(page(dialog, 0)).typeInto(1001, QStringLiteral("NUEVA"));
        acceptOrLeave(dialog);
    });
    EXPECT_FALSE(QZFICHA(QStringLiteral("HEMPRESA"), true, QStringLiteral("Alta de empleador")));
    EXPECT_EQ(runtime::Database::require(QStringLiteral("HEMPRESA")).lastRec(), 0u);
}

}  // namespace
}  // namespace records_tests
