#pragma once
// Temporary data folders for the start-up upgrades and the index rebuild:
// table preparation with the upgrade steps installed, worker tables of an
// older layout (31 fields, the old CLAVEBAJA tag), the reference folder of the
// original runtime, and images of a folder's files to compare and put back.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/ModuleState.h"
#include "datastore/StartupUpgrades.h"
#include "datastore/TablePreparation.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "tests/support/Records.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace upgrade_tests {

using runtime::Database;

// Table preparation with the upgrades of the data store, as the program installs them.
class UpgradeSteps : public datastore::PreparationSteps {
public:
    bool workerFieldUpgrade() override { return datastore::QZMIGRA36(QStringLiteral("HTRABAJA")); }
    bool workerTagUpgrade() override { return datastore::QZTAGBAJA(); }
    bool payslipTagUpgrades() override { return datastore::QZTAGNOMDESC() && datastore::QZTAGIRPF(); }
    void keyFill() override { datastore::QZRELLENA12(); }
};

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A table file without its date of last update (bytes 1 to 3), which a table
// written today carries.
inline QByteArray withoutDate(QByteArray bytes) {  // NOLINT: a changed copy
    if (bytes.size() > 4) bytes.replace(1, 3, QByteArray(3, '\0'));
    return bytes;
}

// Every file under the working folder by relative path.
using FolderImage = std::map<QString, QByteArray>;

inline FolderImage imageOfFolder() {
    FolderImage image;
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        image[path.mid(2)] = readBytes(path);
    }
    return image;
}

// Empties the working folder and writes the image back.
inline void restoreImage(const FolderImage& image) {
    QDir here(QDir::currentPath());
    for (const QString& name :
         here.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QFileInfo info(here.filePath(name));
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
    for (const auto& [path, bytes] : image) {
        const QString folder = QFileInfo(path).path();
        if (folder != QStringLiteral(".")) QDir().mkpath(folder);
        writeBytes(path, bytes);
    }
}

inline QStringList filesMatching(const QString& pattern) {
    return QDir().entryList({pattern}, QDir::Files, QDir::Name);
}

// The worker table of an older layout: every field but HorasMes.
inline std::vector<dbf::FieldDefinition> oldWorkerStructure() {
    std::vector<dbf::FieldDefinition> fields =
        datastore::driverStructure(datastore::QZESTR(QStringLiteral("HTRABAJA")));
    fields.pop_back();
    return fields;
}

// The tags an older worker index holds: the four first current ones and CLAVEBAJA.
inline const QString kOldLeaversExpression =
    QStringLiteral("SUBSTR(HTRABAJA->ClaveTra,1,4)+DTOS(HTRABAJA->FechaB)+UPPER(HTRABAJA->NombreTra)");

inline void createOldWorkerTags() {
    runtime::WorkArea& area = Database::require(QStringLiteral("HTRABAJA"));
    const std::vector<datastore::TagDef> tags = datastore::indexTagDefs(QStringLiteral("HTRABAJA"));
    for (size_t i = 0; i + 1 < tags.size(); ++i) area.createTag(tags[i].name, tags[i].expression);
    area.createTag(QStringLiteral("CLAVEBAJA"), kOldLeaversExpression);
}

// HTRABAJA.DBF (and its older index) with the given fields, as the original
// layout had it; a record whose "deleted" entry is true is deleted.
struct OldWorker {
    test_support::Fields fields;
    bool deleted = false;
};

inline void makeWorkerTable(const std::vector<dbf::FieldDefinition>& structure,
                            const std::vector<OldWorker>& workers, bool withIndex = true) {
    Database::create(QStringLiteral("HTRABAJA"), structure);
    ASSERT_NE(
        Database::use(QStringLiteral("HTRABAJA"), QStringLiteral("HTRABAJA"), runtime::ShareMode::Exclusive),
        0);
    runtime::WorkArea& area = Database::require(QStringLiteral("HTRABAJA"));
    if (withIndex) createOldWorkerTags();
    for (const OldWorker& worker : workers) {
        ASSERT_TRUE(area.append());
        for (const auto& [name, value] : worker.fields) area.fieldPut(QString::fromLatin1(name), value);
        if (worker.deleted) area.deleteRecord();
    }
    Database::close(QStringLiteral("HTRABAJA"));
}

// Three workers of the older layout, the second deleted.
inline const std::vector<OldWorker>& threeWorkers() {
    static const std::vector<OldWorker> workers = {
        {{{"NumTrabaja", "0001"},
          {"NombreTra", QStringLiteral("Núñez Ortiz, Eva")},
          {"ClaveTra", "00010001"},
          {"HorasSem", test_support::dec("20.50")},
          {"FechaB", runtime::Date(2025, 6, 30)}}},
        {{{"NumTrabaja", "0002"}, {"NombreTra", "Borrada, Ana"}, {"ClaveTra", "00010002"}}, true},
        {{{"NumTrabaja", "0003"},
          {"NombreTra", "Pérez Gil, Luz"},
          {"ClaveTra", "00020003"},
          {"Interna", true},
          {"FamNum", true}}},
    };
    return workers;
}

// Copies the reference folder of the original runtime's older layout.
inline void copyOldReferenceFolder() {
    const QString folder = QStringLiteral(NODIRA_TEST_DATA "/harbour/old");
    const QStringList files = QDir(folder).entryList({"*.DBF", "*.CDX"}, QDir::Files);
    ASSERT_EQ(files.size(), 8) << "reference tables missing in " << folder.toStdString();
    for (const QString& file : files) {
        ASSERT_TRUE(QFile::copy(folder + "/" + file, file)) << file.toStdString();
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// A temporary data folder as the working folder, today 09-03-2026, deleted
// records hidden as the program has them, the upgrade steps installed.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        runtime::Clock::setFixedNow(QDateTime(QDate(2026, 3, 9), QTime(15, 30, 45)));
        Database::setDeletedHidden(true);
        datastore::moduleState().preparationSteps = &steps_;
    }
    void TearDown() override {
        closeAllQuietly();
        Database::setDeletedHidden(false);
        Database::setAutoOpen(true);
        datastore::resetModuleState();
        runtime::Clock::reset();
        QDir::setCurrent(oldCwd_);
    }

    static void closeAllQuietly() {
        try {
            Database::closeAll();
        } catch (...) {
        }
    }

    QTemporaryDir dir_;
    QString oldCwd_;
    UpgradeSteps steps_;
};

}  // namespace upgrade_tests
