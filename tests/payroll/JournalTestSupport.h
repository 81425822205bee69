#pragma once
// A temporary data folder for the install journal: an old payslip table
// (HNOMINA.DBF/.CDX, one record) in place and a new one (two records) staged as
// RECUPERACION\NOM...\NUEVO.DBF/.CDX, both real tables with their tags, and
// checks that the live pair is exactly one of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "runtime/Database.h"

using namespace datastore;

namespace journal_tests {

inline const QString kFolder = QStringLiteral("RECUPERACION\\NOM202612181530450001\\");
inline const QString kFolderFs = QStringLiteral("RECUPERACION/NOM202612181530450001/");
inline const QString kJournal = QStringLiteral("QZ_NOM_LOTE.JSON");
inline const QString kMark = QStringLiteral("QZ_NOM_LOTE.OK");

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

struct TablePair {
    QByteArray dbf, cdx;
};

// A payslip table with its tags and `records` blank records, as file bytes.
inline TablePair makePayslipTable(int records) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    runtime::Database::create(QStringLiteral("HNOMINA"), driverStructure(QZESTR(QStringLiteral("HNOMINA"))));
    runtime::Database::use(QStringLiteral("HNOMINA"), QStringLiteral("HNOMINA"),
                           runtime::ShareMode::Exclusive);
    QZINDEXTAGS(QStringLiteral("HNOMINA"));
    runtime::WorkArea& area = runtime::Database::require(QStringLiteral("HNOMINA"));
    for (int i = 0; i < records; ++i) EXPECT_TRUE(area.append());
    area.commit();
    runtime::Database::close(QStringLiteral("HNOMINA"));
    TablePair pair{readBytes(QStringLiteral("HNOMINA.DBF")), readBytes(QStringLiteral("HNOMINA.CDX"))};
    QDir::setCurrent(previous);
    return pair;
}

inline const TablePair& oldPair() {
    static const TablePair pair = makePayslipTable(1);
    return pair;
}
inline const TablePair& newPair() {
    static const TablePair pair = makePayslipTable(2);
    return pair;
}

enum class Live { Old, New, Other };

inline const char* liveName(Live live) {
    return live == Live::Old ? "old" : live == Live::New ? "new" : "neither";
}

class JournalFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)oldPair();
        (void)newPair();
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        stage();
    }
    void TearDown() override {
        runtime::Database::closeAll();
        QDir::setCurrent(previous_);
    }

    // Empties the folder, then the old pair in place and the new one staged.
    void stage() {
        QDir here(QDir::currentPath());
        for (const QString& name :
             here.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            QFileInfo info(here.filePath(name));
            if (info.isDir())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        ASSERT_TRUE(QDir().mkpath(kFolderFs));
        writeBytes(QStringLiteral("HNOMINA.DBF"), oldPair().dbf);
        writeBytes(QStringLiteral("HNOMINA.CDX"), oldPair().cdx);
        writeBytes(kFolderFs + QStringLiteral("NUEVO.DBF"), newPair().dbf);
        writeBytes(kFolderFs + QStringLiteral("NUEVO.CDX"), newPair().cdx);
    }

    static Live livePair() {
        const TablePair live{readBytes(QStringLiteral("HNOMINA.DBF")),
                             readBytes(QStringLiteral("HNOMINA.CDX"))};
        if (live.dbf == oldPair().dbf && live.cdx == oldPair().cdx) return Live::Old;
        if (live.dbf == newPair().dbf && live.cdx == newPair().cdx) return Live::New;
        return Live::Other;
    }

    static bool journalFilesGone() {
        for (const QString& name :
             {kJournal, kMark, kJournal + QStringLiteral(".TMP"), kMark + QStringLiteral(".TMP")})
            if (QFile::exists(name)) return false;
        return true;
    }

    // The next start can open the live table with its index, and it holds the
    // records of the pair that is in place.
    static void expectTableOpens(Live live) {
        ASSERT_NE(runtime::Database::use(QStringLiteral("HNOMINA"), QStringLiteral("HNOMINA"),
                                         runtime::ShareMode::Shared),
                  0);
        runtime::WorkArea& area = runtime::Database::require(QStringLiteral("HNOMINA"));
        EXPECT_EQ(area.lastRec(), live == Live::Old ? 1u : 2u);
        EXPECT_TRUE(area.table().checkIndexes().isOk());
        runtime::Database::close(QStringLiteral("HNOMINA"));
    }

    QTemporaryDir dir_;
    QString previous_;
};

}  // namespace journal_tests
