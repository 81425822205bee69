// Saving an edited record while another process holds its record lock: the
// form refuses with the lock message and the record stays as it was.
#include "RecordsTestSupport.h"

#include "kit/MessageScript.h"
#include "records/RecordForm.h"

#include <sys/wait.h>
#include <unistd.h>

namespace records_tests {
namespace {

// A second process that opens HEMPRESA shared, locks record `recno` (0: the
// whole file), tells the parent and holds the lock until the parent closes its pipe.
class LockHolder {
public:
    explicit LockHolder(uint32_t recno) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            char ok = 'n';
            try {
                const int number = runtime::Database::use(QStringLiteral("HEMPRESA"), QStringLiteral("OTRO"),
                                                          runtime::ShareMode::Shared);
                runtime::WorkArea* area = number != 0 ? &runtime::Database::require(QStringLiteral("OTRO")) : nullptr;
                if (area && (recno == 0 ? area->flock() : area->rlock(recno))) ok = 'y';
            } catch (...) {
            }
            (void)!write(ready[1], &ok, 1);
            char byte;
            (void)!read(release[0], &byte, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char ok = 'n';
        if (read(ready[0], &ok, 1) == 1) locked_ = ok == 'y';
        close(ready[0]);
    }
    ~LockHolder() {
        if (release_ >= 0) close(release_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

TEST_F(RecordsTest, ARecordLockedByAnotherProcessIsNotWritten) {
    const uint32_t recno =
        addRecord(QStringLiteral("HEMPRESA"), {{"NumCliente", "0001"}, {"Nombre", "ANTES"}, {"Nif", "012345678Z"}});
    runtime::Database::require(QStringLiteral("HEMPRESA")).goTo(recno);
    LockHolder other(recno);
    ASSERT_TRUE(other.locked());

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
    LockHolder other(0);
    ASSERT_TRUE(other.locked());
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
