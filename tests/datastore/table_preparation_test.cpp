// Table preparation on temporary data folders: creation, the exact structure
// check, index creation, set-aside index files, refusals and untouched data.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/TablePreparation.h"
#include "kit/services/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"
#include "tests/support/HeldTable.h"
#include "tests/support/PowerCutLoop.h"

using namespace datastore;

using runtime::Database;

namespace {

bool sameFields(const std::vector<dbf::FieldDefinition>& a, const std::vector<dbf::FieldDefinition>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].width != b[i].width ||
            a[i].decimals != b[i].decimals)
            return false;
    return true;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TablePreparationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        runtime::Clock::setFixedToday(QDate(2026, 3, 9));
    }
    void TearDown() override {
        Database::closeAll();
        runtime::Clock::reset();
        QDir::setCurrent(oldCwd_);
    }
    QTemporaryDir dir_;
    QString oldCwd_;
};

TEST_F(TablePreparationTest, AnEmptyFolderGetsTheFourTablesWithTheirTagsOpenShared) {
    kit::MessageScript script;
    ASSERT_TRUE(QZPREPARAFICHEROS());
    for (const QString& table : mainTables()) {
        SCOPED_TRACE(table.toStdString());
        runtime::WorkArea* area = Database::area(table);
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->table().isShared());
        EXPECT_TRUE(area->order().isEmpty());
        EXPECT_TRUE(sameFields(area->structure(), driverStructure(QZESTR(table))));
        const std::vector<dbf::TagInfo> tags = area->table().tags();
        const std::vector<TagDef> wanted = indexTagDefs(table);
        ASSERT_EQ(tags.size(), wanted.size());
        for (size_t i = 0; i < tags.size(); ++i) {
            EXPECT_EQ(QString::fromStdString(tags[i].name), wanted[i].name);
            EXPECT_EQ(QString::fromStdString(tags[i].expression), wanted[i].expression);
        }
        EXPECT_TRUE(area->table().checkIndexes().isOk());
    }
    EXPECT_TRUE(QFile::exists("HNOTAS.DBF"));
    EXPECT_EQ(Database::areas().size(), 4u);
}

TEST_F(TablePreparationTest, ASecondStartChangesNothing) {
    {
        kit::MessageScript script;
        ASSERT_TRUE(QZPREPARAFICHEROS());
        Database::closeAll();
    }
    QMap<QString, QByteArray> before;
    for (const QString& f : QDir().entryList(QDir::Files)) before[f] = readAll(f);
    kit::MessageScript script;
    ASSERT_TRUE(QZPREPARAFICHEROS());
    Database::closeAll();
    for (const QString& f : QDir().entryList(QDir::Files))
        EXPECT_EQ(readAll(f), before.value(f)) << f.toStdString();
}

struct StructureCase {
    const char* what;
    std::function<void(std::vector<dbf::FieldDefinition>&)> change;
};

TEST_F(TablePreparationTest, AWrongStructureStopsTheStartAndChangesNoFile) {
    const StructureCase cases[] = {
        {"extra field",
         [](auto& s) {
             s.push_back({"EXTRA", 'C', 1, 0});
         }},
        {"missing field", [](auto& s) { s.pop_back(); }},
        {"other type", [](auto& s) { s[1].type = 'N'; }},
        {"other width", [](auto& s) { s[3].width = 41; }},
        {"other order", [](auto& s) { std::swap(s[4], s[5]); }},
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove("HEMPRESA.DBF");
        std::vector<dbf::FieldDefinition> s = driverStructure(QZESTR("HEMPRESA"));
        c.change(s);
        Database::create("HEMPRESA", s);
        const QByteArray before = readAll("HEMPRESA.DBF");
        kit::MessageScript script;
        script.stop("Datos v30",
                    "La estructura de HEMPRESA.DBF no es v30. Instale en carpeta nueva con copias de "
                    "seguridad. No se "
                    "borra ni convierte ningún fichero anterior.");
        EXPECT_FALSE(QZPREPARAFICHEROS());
        EXPECT_TRUE(Database::areas().empty());
        EXPECT_EQ(readAll("HEMPRESA.DBF"), before);
        EXPECT_FALSE(QFile::exists("HEMPRESA.CDX"));
    }
}

TEST_F(TablePreparationTest, AMissingIndexFileIsCreatedAgain) {
    {
        kit::MessageScript script;
        ASSERT_TRUE(QZPREPARAFICHEROS());
        runtime::WorkArea& w = Database::require("HTRABAJA");
        ASSERT_TRUE(w.append());
        w.fieldPut("NumTrabaja", runtime::Value("0001"));
        w.fieldPut("NombreTra", runtime::Value(QStringLiteral("Núñez Eva")));
        w.commit();
        w.unlock();
        Database::closeAll();
    }
    ASSERT_TRUE(QFile::remove("HTRABAJA.CDX"));
    kit::MessageScript script;
    ASSERT_TRUE(QZPREPARAFICHEROS());
    runtime::WorkArea& w = Database::require("HTRABAJA");
    EXPECT_EQ(w.table().tags().size(), 5u);
    w.setOrder("NOMBRETRA");
    EXPECT_TRUE(w.seek("NÚÑEZ"));
    EXPECT_TRUE(w.table().checkIndexes().isOk());
}

TEST_F(TablePreparationTest, AnIndexFileWithoutItsTableIsSetAsideUnderTheNextFreeName) {
    QFile("HNOMINA.CDX").open(QIODevice::WriteOnly);
    QFile("HNOMINA_pre23_20260309_0001.CDX").open(QIODevice::WriteOnly);
    {
        QFile old("HNOMINA.CDX");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("indice antiguo");
    }
    kit::MessageScript script;
    ASSERT_TRUE(QZPREPARAFICHEROS());
    EXPECT_EQ(readAll("HNOMINA_pre23_20260309_0002.CDX"), QByteArray("indice antiguo"));
    EXPECT_EQ(Database::require("HNOMINA").table().tags().size(), 5u);
}

TEST_F(TablePreparationTest, ATableHeldExclusivelyElsewhereStopsTheStructureCheck) {
    {
        kit::MessageScript script;
        ASSERT_TRUE(QZPREPARAFICHEROS());
        Database::closeAll();
    }
    test_support::HeldTable other("HEMPRESA", runtime::ShareMode::Exclusive);
    ASSERT_TRUE(other.held());
    kit::MessageScript script;
    script.stop("Datos v30", "No puedo comprobar la estructura de HEMPRESA.DBF.");
    EXPECT_FALSE(QZPREPARAFICHEROS());
    EXPECT_TRUE(Database::areas().empty());
}

TEST_F(TablePreparationTest, TheReferenceDataFolderOpensWithoutAnyChange) {
    const QString fixtures = QStringLiteral(NODIRA_TEST_DATA "/harbour/current");
    ASSERT_TRUE(QDir(fixtures).exists()) << "reference files missing at " << fixtures.toStdString();
    for (const QString& f : QDir(fixtures).entryList({"*.DBF", "*.CDX"}, QDir::Files)) {
        ASSERT_TRUE(QFile::copy(fixtures + "/" + f, f));
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    }
    QMap<QString, QByteArray> before;
    for (const QString& f : QDir().entryList(QDir::Files)) before[f] = readAll(f);
    {
        kit::MessageScript script;
        ASSERT_TRUE(QZPREPARAFICHEROS());
        Database::closeAll();
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        QByteArray now = readAll(it.key());
        QByteArray old = it.value();
        if (it.key().endsWith(".DBF") && now.size() > 4 && old.size() > 4) {
            now.replace(1, 3, "\0\0\0", 3);  // date of last update
            old.replace(1, 3, "\0\0\0", 3);
        }
        EXPECT_EQ(now, old) << it.key().toStdString();
    }
}

// Power cuts while a start makes the tables of an empty folder, and while the
// next start does: no table or index file is ever there cut short, so that
// the next start never stops at a damaged table; it makes what is missing.
TEST_F(TablePreparationTest, APowerCutWhileAStartMakesTheTablesNeverLeavesOneCutShort) {
    const QStringList tables = mainTables() + QStringList{"HNOTAS"};
    const auto bury = [] {
        try {
            Database::closeAll();
        } catch (const runtime::RuntimeError&) {
        }
        Database::setAutoOpen(true);
    };
    // Each table there opens read-only with its index file.
    const auto tablesNow = [&]() -> std::string {
        int there = 0, files = 0;
        for (const QString& table : tables) {
            for (const QString& ext : {QStringLiteral(".DBF"), QStringLiteral(".CDX")})
                if (QFile::exists(table + ext)) ++there;
            files += table == "HNOTAS" ? 1 : 2;
            if (!QFile::exists(table + ".DBF")) continue;
            try {
                if (Database::use(table, "QZ_LOOK", runtime::ShareMode::Shared, true) == 0)
                    return table.toStdString() + ".DBF does not open";
                Database::close("QZ_LOOK");
            } catch (const runtime::RuntimeError& error) {
                return table.toStdString() + ": " + runtime::failureText(error).toStdString();
            }
        }
        return there == 0 ? "old" : there == files ? "new" : "partly made";
    };
    const power_cut::Figures figures = power_cut::run({
        "the tables made by a start",
        [] { power_cut::restoreFolder({}); },
        [] { (void)QZPREPARAFICHEROS(); },
        bury,
        [] { return QZPREPARAFICHEROS(); },
        [&] {
            for (const QString& table : mainTables())
                if (!Database::area(table) || !Database::require(table).table().checkIndexes().isOk())
                    return table.toStdString() + " not opened whole";
            return tablesNow();
        },
        [](const std::vector<std::string>& trace) {
            // Nothing is there before the start's first operation; everything
            // once its last folder entry is on disk.
            return std::pair{uint64_t(1), power_cut::lastPositionOf(trace, "syncdir .") + 1};
        },
        tablesNow,
        {"partly made"},
        {},
        false,  // the operation is a start: its cuts are those of a start
    });
    EXPECT_GT(figures.crashPoints, 100u);
    EXPECT_GT(figures.ended.at("new"), 0u);
}

}  // namespace
