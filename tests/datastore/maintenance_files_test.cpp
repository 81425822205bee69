// The files of maintenance mode: folder names and counter, clean-up, sizes,
// and the copy through an open handle with each of its failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "datastore/MaintenanceMode.h"
#include "datastore/TablePreparation.h"
#include "dbf/FaultEnv.h"
#include "kit/services/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"

using namespace datastore;

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed on
// return, so callers can reopen it at once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Uses EXPECT because ASSERT needs a function returning void. The handle comes from the given
// environment, which is how a fault environment gets to see the later size and read operations on
// it.
std::unique_ptr<dbf::File> openForReading(const QString& path, dbf::Env* env = dbf::Env::posix()) {
    std::unique_ptr<dbf::File> file;
    EXPECT_TRUE(env->open(path.toStdString(), dbf::OpenMode::ReadOnly, &file).isOk());
    return file;
}

// Turns a raised failure into its display text. An empty string means that the steps ended without
// raising, so tests compare with QString() to expect success.
QString raisedText(const std::function<void()>& steps) {
    const auto failure = runProtected(steps);
    return failure ? QZERRORMANT(*failure) : QString();
}

class MaintenanceFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        runtime::Clock::setFixedNow(QDateTime(QDate(2026, 12, 18), QTime(15, 30, 45)));
    }
    void TearDown() override {
        // Taken out first, so that closing the tables does not run through an environment
        // belonging to a test.
        dbf::Env::setCurrent(nullptr);
        runtime::Database::closeAll();
        runtime::Clock::reset();
        QDir::setCurrent(oldCwd_);
    }
    QTemporaryDir dir_;
    QString oldCwd_;
};

TEST_F(MaintenanceFilesTest, FoldersAreNamedByDateTimeAndTheFirstFreeCounter) {
    // The name is TMP, the date 20261218, the time 153045 and a four-digit counter. The returned
    // path has backslashes and ends in one, while the folder on disk is reached with forward
    // slashes.
    EXPECT_EQ(QZTMPMANT(), QStringLiteral("COPIAS\\TMP202612181530450001\\"));
    EXPECT_TRUE(QFileInfo(QStringLiteral("COPIAS/TMP202612181530450001")).isDir());
    EXPECT_EQ(QZTMPMANT(), QStringLiteral("COPIAS\\TMP202612181530450002\\"));
    // A folder made by hand takes number 0003, so the next call has to step over it to 0004.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("COPIAS/TMP202612181530450003")));
    EXPECT_EQ(QZTMPMANT(), QStringLiteral("COPIAS\\TMP202612181530450004\\"));
    // One second later the stamp ends in 46 instead of 45, no folder has that stamp yet, and the
    // counter starts again at 0001.
    runtime::Clock::advanceMs(1000);
    EXPECT_EQ(QZTMPMANT(), QStringLiteral("COPIAS\\TMP202612181530460001\\"));
}

TEST_F(MaintenanceFilesTest, NoFolderWhenCopiasCannotBeMade) {
    // A plain file occupying the name makes the folder impossible. The caller is told by an empty
    // path, not by a raised failure.
    writeFile(QStringLiteral("COPIAS"), "a file, not a folder");
    EXPECT_EQ(QZTMPMANT(), QString());
}

TEST_F(MaintenanceFilesTest, CleanUpDeletesListedFilesAndTheFolderWhenEmpty) {
    const struct {
        const char* name;
        QStringList files;
        bool subfolder;
        // True where something is left inside that the clean-up does not delete: a dot file or a
        // subfolder.
        bool folderStays;
    } cases[] = {
        {"plain files", {"HEMPRESA.DBF", "HEMPRESA.CDX"}, false, false},
        {"no files", {}, false, false},
        {"a hidden file stays", {"HNOMINA.DBF", ".oculto"}, false, true},
        {"a subfolder stays", {"HNOMINA.DBF"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QZTMPMANT();
        ASSERT_FALSE(folder.isEmpty());
        // The clean-up is given the path with backslashes, as QZTMPMANT returned it, while the Qt
        // calls here need forward slashes.
        const QString fs = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
        for (const QString& f : c.files) writeFile(fs + f, "x");
        if (c.subfolder) {
            ASSERT_TRUE(QDir().mkpath(fs + QStringLiteral("DENTRO")));
        }
        QZLIMPIATMP(folder);
        EXPECT_EQ(QFileInfo::exists(fs), c.folderStays);
        // Ordinary files must be gone even when the folder itself stays; only names beginning with
        // a dot are expected to survive.
        for (const QString& f : c.files) EXPECT_EQ(QFile::exists(fs + f), f.startsWith(QLatin1Char('.')));
    }
    QZLIMPIATMP(QString());  // nothing at all
    // Only the numbered folders inside it are removed; COPIAS remains even after the calls that
    // emptied them.
    EXPECT_TRUE(QFileInfo(QStringLiteral("COPIAS")).isDir());
}

TEST_F(MaintenanceFilesTest, SizeAsListedOrMinusOne) {
    writeFile(QStringLiteral("CINCO.TXT"), "12345");
    writeFile(QStringLiteral("VACIO.TXT"), "");
    EXPECT_EQ(QZTAM(QStringLiteral("CINCO.TXT")), 5);
    EXPECT_EQ(QZTAM(QStringLiteral("VACIO.TXT")), 0);
    // Minus one keeps a missing file apart from an empty one, whose size is 0.
    EXPECT_EQ(QZTAM(QStringLiteral("NADA.TXT")), -1);
}

TEST_F(MaintenanceFilesTest, CopyThroughAHandleCopiesEveryBlock) {
    // The sizes cover an empty file, a short one, exactly 65536 bytes, and two such runs with 17
    // bytes left over.
    for (int size : {0, 5, 65536, 65536 * 2 + 17}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, '\0');
        // The term i * 7 alone repeats every 256 bytes, which would make all runs of 65536 bytes
        // alike. Adding i / 65536 makes them start with 0, 1 and 2, so a repeated or swapped run
        // shows up in the comparison.
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 65536);
        writeFile(QStringLiteral("ORIGEN.BIN"), bytes);
        auto source = openForReading(QStringLiteral("ORIGEN.BIN"));
        EXPECT_EQ(raisedText([&] { QZCOPIAHANDLE(source.get(), QStringLiteral("COPIA.BIN")); }), QString());
        EXPECT_EQ(readAll(QStringLiteral("COPIA.BIN")), bytes);
        // Removed so that the next size cannot be compared with a copy left by this one.
        QFile::remove(QStringLiteral("COPIA.BIN"));
    }
}

TEST_F(MaintenanceFilesTest, CopyFailuresNameTheTarget) {
    writeFile(QStringLiteral("ORIGEN.BIN"), "datos");
    const QString target = QStringLiteral("COPIAS\\TMP1\\HNOMINA.DBF");
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("COPIAS/TMP1")));
    // Operations of a small copy through the seam: size, create, read, write, flush.
    const struct {
        // Counts from 1 after the reset. Number 6 lies beyond the five operations of this copy, so
        // that case expects success and an empty text.
        uint64_t failingOperation;
        QString text;
    } cases[] = {
        {1, QStringLiteral("No puedo obtener el tamano para ") + target},
        {2, QStringLiteral("No puedo crear ") + target + QStringLiteral(". Error SO: 5")},
        {3, QStringLiteral("Error de lectura al copiar ") + target},
        {4, QStringLiteral("Error de escritura al copiar ") + target},
        {5, QStringLiteral("Error al cerrar la copia ") + target},
        {6, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingOperation);
        // Declared before the source handle, so the handle is destroyed first and never outlives
        // its environment.
        dbf::FaultEnv env;
        auto source = openForReading(QStringLiteral("ORIGEN.BIN"), &env);
        // Opening the source has already used this environment. Without the reset, that operation
        // would shift the numbering and 1 would no longer be the size query.
        env.reset();
        env.failAt(c.failingOperation);
        // The source handle is already tied to env; making it current as well brings the creation
        // of the target under the same count.
        dbf::Env::setCurrent(&env);
        EXPECT_EQ(raisedText([&] { QZCOPIAHANDLE(source.get(), target); }), c.text);
        // Must be undone in each round, because env ceases to exist at the end of the loop body.
        dbf::Env::setCurrent(nullptr);
    }
    EXPECT_EQ(raisedText([&] { QZCOPIAHANDLE(nullptr, target); }),
              QStringLiteral("No hay identificador abierto para copiar ") + target);
    auto source = openForReading(QStringLiteral("ORIGEN.BIN"));
    // The folder NOHAY does not exist, so creation fails with the system's own error 2, no such
    // file or directory, instead of the injected 5.
    EXPECT_EQ(raisedText([&] { QZCOPIAHANDLE(source.get(), QStringLiteral("NOHAY\\X.DBF")); }),
              QStringLiteral("No puedo crear NOHAY\\X.DBF. Error SO: 2"));
}

TEST_F(MaintenanceFilesTest, CopiesOfTheTablesOpenInMaintenanceMode) {
    {
        kit::MessageScript script;
        ASSERT_TRUE(QZPREPARAFICHEROS());
    }
    MaintenanceState state;
    const QString folder = QZTMPMANT();
    const QString fs = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Entering, taking the tables exclusively and copying run under one guard, so a failure in any
    // step skips the rest and is reported below.
    const auto failure = runProtected([&] {
        QZMANTINICIO(state);
        QZABREEXCLUSIVA();
        QZCOPIAMANT(QStringLiteral("HEMPRESA"), QStringLiteral(".DBF"),
                    folder + QStringLiteral("HEMPRESA.DBF"));
        QZCOPIAMANT(QStringLiteral("HEMPRESA"), QStringLiteral(".CDX"),
                    folder + QStringLiteral("HEMPRESA.CDX"));
        QZCOPIAMANT(QStringLiteral("HNOTAS"), QStringLiteral(".DBF"), folder + QStringLiteral("HNOTAS.DBF"));
    });
    EXPECT_FALSE(failure.has_value()) << (failure ? QZERRORMANT(*failure).toStdString() : "");
    EXPECT_EQ(readAll(fs + QStringLiteral("HEMPRESA.DBF")), readAll(QStringLiteral("HEMPRESA.DBF")));
    EXPECT_EQ(readAll(fs + QStringLiteral("HEMPRESA.CDX")), readAll(QStringLiteral("HEMPRESA.CDX")));
    EXPECT_EQ(readAll(fs + QStringLiteral("HNOTAS.DBF")), readAll(QStringLiteral("HNOTAS.DBF")));
    // The notes table is copied as a DBF only; asking for its FPT raises an opening error. The
    // first 17 characters are exactly that heading, which leaves out the details that follow it.
    EXPECT_EQ(raisedText([&] {
                  QZCOPIAMANT(QStringLiteral("HNOTAS"), QStringLiteral(".FPT"),
                              folder + QStringLiteral("HNOTAS.FPT"));
              }).left(17),
              QStringLiteral("Error de apertura"));
    kit::MessageScript script;
    // Uses the state filled by QZMANTINICIO to leave maintenance mode, so it has to come after the
    // last copy.
    EXPECT_TRUE(QZMANTFIN(state));
}

}  // namespace
