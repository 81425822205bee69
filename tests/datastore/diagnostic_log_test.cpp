#include "datastore/DiagnosticLog.h"

#include "runtime/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

using namespace datastore;

namespace {

// Each test runs in an empty working folder with the clock fixed.
class DiagnosticLog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder_.path()));
        runtime::Clock::setFixedNow(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)));
    }

    void TearDown() override {
        runtime::Clock::reset();
        QDir::setCurrent(previous_);
    }

    QByteArray logBytes(const QString& name = QStringLiteral("qz_import.log")) const {
        QFile file(folder_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir folder_;
    QString previous_;
};

TEST_F(DiagnosticLog, FirstLineCreatesTheLogWithExactlyThatLine) {
    QZLOG(QStringLiteral("Tabla oficial anadida: 2026"));
    EXPECT_EQ(logBytes(), QByteArray("05-03-2026 07:08:09 Tabla oficial anadida: 2026\r\n"));
}

TEST_F(DiagnosticLog, LinesAreAppendedInCallOrderAndEarlierContentStays) {
    {
        QFile existing(folder_.filePath(QStringLiteral("qz_import.log")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("earlier content\r\n");
    }
    QZLOG(QStringLiteral("Rellena12: uno"));
    runtime::Clock::setFixedNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    QZLOG(QStringLiteral("Rellena12: dos"));
    EXPECT_EQ(logBytes(), QByteArray("earlier content\r\n"
                                     "05-03-2026 07:08:09 Rellena12: uno\r\n"
                                     "31-12-2026 23:59:58 Rellena12: dos\r\n"));
}

TEST_F(DiagnosticLog, TextIsWrittenUnchangedInUtf8) {
    QZLOG(QString());
    QZLOG(QStringLiteral(u"Importacion HTRABAJA: Núñez\r\nsegunda línea"));
    EXPECT_EQ(logBytes(), QByteArray("05-03-2026 07:08:09 \r\n"
                                     "05-03-2026 07:08:09 Importacion HTRABAJA: N\xC3\xBA\xC3\xB1"
                                     "ez\r\n"
                                     "segunda l\xC3\xAD"
                                     "nea\r\n"));
}

TEST_F(DiagnosticLog, ALogThatCannotBeOpenedCostsOnlyTheLine) {
    // A folder in the log's place can be neither opened nor created as a file,
    // whatever the user's rights.
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("qz_import.log")));
    QZLOG(QStringLiteral("Firma no dibujada: B12345674"));
    EXPECT_TRUE(QFileInfo(folder_.filePath(QStringLiteral("qz_import.log"))).isDir());
}

TEST_F(DiagnosticLog, AFailedWriteIsIgnored) {
    ASSERT_TRUE(QFile::exists(QStringLiteral("/dev/full"))) << "the write is failed through /dev/full";
    // Opening succeeds and every write fails with "no space left".
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("qz_import.log")));
    QZLOG(QStringLiteral("Importacion EMPRESAS: sin espacio"));
    QZLOG(QStringLiteral("Importacion EMPRESAS: otra vez"));
    appendLogLine(QStringLiteral("qz_dialogos.log"), QStringLiteral("sigue"));
    EXPECT_EQ(logBytes(QStringLiteral("qz_dialogos.log")), QByteArray("05-03-2026 07:08:09 sigue\r\n"));
}

// File rights do not bind the super-user: under it, this thread's file
// accesses are made as an ordinary user and group for the while.
struct OrdinaryUserFileAccess {
    const bool super = ::geteuid() == 0;
    OrdinaryUserFileAccess() {
        if (!super) return;
        ::setfsgid(65534);
        ::setfsuid(65534);
    }
    ~OrdinaryUserFileAccess() {
        if (!super) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
};

TEST_F(DiagnosticLog, AReadOnlyLogIsLeftAsItWas) {
    const QString path = folder_.filePath(QStringLiteral("qz_import.log"));
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("kept\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    // The folder open to everybody: only the log's own rights keep it as it was.
    ASSERT_TRUE(QFile::setPermissions(folder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::WriteOther | QFileDevice::ExeOther));
    {
        OrdinaryUserFileAccess ordinary;
        QZLOG(QStringLiteral("Recálculo automático: fallo"));
    }
    EXPECT_EQ(logBytes(), QByteArray("kept\r\n"));
}

TEST_F(DiagnosticLog, OtherLogsUseTheSameLineFormat) {
    appendLogLine(QStringLiteral("qz_dialogos.log"), QStringLiteral("Agenda: abrir"));
    EXPECT_EQ(logBytes(QStringLiteral("qz_dialogos.log")),
              QByteArray("05-03-2026 07:08:09 Agenda: abrir\r\n"));
    EXPECT_FALSE(QFile::exists(folder_.filePath(QStringLiteral("qz_import.log"))));
}

}  // namespace
