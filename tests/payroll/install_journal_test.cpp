// The install journal's recovery from every state a swap can be left in, its
// refusals of malformed journals, the start-up stop box and log lines, the order
// of the install's file operations, and the restore's journal rules.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "JournalTestSupport.h"
#include "datastore/ModuleState.h"
#include "datastore/TablePreparation.h"
#include "dbf/FileSeam.h"
#include "kit/services/MessageScript.h"
#include "payroll/InstallJournal.h"
#include "payroll/JournalKinds.h"
#include "runtime/Clock.h"
#include "runtime/Paths.h"

using namespace datastore;
using namespace payroll;

using namespace journal_tests;

namespace {

std::vector<JournalEntry> batchEntries(bool dbfExisted = true, bool cdxExisted = true) {
    return {{QStringLiteral("HNOMINA.DBF"), kFolder + QStringLiteral("NUEVO.DBF"),
             kFolder + QStringLiteral("ORIGINAL.DBF"), dbfExisted},
            {QStringLiteral("HNOMINA.CDX"), kFolder + QStringLiteral("NUEVO.CDX"),
             kFolder + QStringLiteral("ORIGINAL.CDX"), cdxExisted}};
}

void writeJournal(const std::vector<JournalEntry>& entries = batchEntries()) {
    writeBytes(kJournal, encodeJournal(entries));
}

void move(const QString& from, const QString& to) {
    ASSERT_TRUE(QFile::rename(runtime::fsPath(from), runtime::fsPath(to))) << from.toStdString();
}

void swapDbf() {
    move(QStringLiteral("HNOMINA.DBF"), kFolder + QStringLiteral("ORIGINAL.DBF"));
    move(kFolder + QStringLiteral("NUEVO.DBF"), QStringLiteral("HNOMINA.DBF"));
}
void swapCdx() {
    move(QStringLiteral("HNOMINA.CDX"), kFolder + QStringLiteral("ORIGINAL.CDX"));
    move(kFolder + QStringLiteral("NUEVO.CDX"), QStringLiteral("HNOMINA.CDX"));
}

QByteArray staged(const char* name) {
    return readBytes(kFolderFs + QString::fromLatin1(name));
}

struct RecoveryCase {
    const char* name;
    std::function<void()> setup;
    RecoveryOutcome outcome;
    std::optional<Live> live;             // the live pair afterwards
    std::function<void()> check = [] {};  // what else must hold
};

class InstallJournalTest : public JournalFolderTest {};

TEST_F(InstallJournalTest, RecoveryFinishesOrUndoesEveryStateOfTheSwap) {
    const std::vector<RecoveryCase> cases = {
        {"journal written, nothing renamed", [] { writeJournal(); }, RecoveryOutcome::RolledBack, Live::Old,
         [] { EXPECT_EQ(staged("NUEVO.DBF"), newPair().dbf); }},
        {"first live file moved aside",
         [] {
             writeJournal();
             move(QStringLiteral("HNOMINA.DBF"), kFolder + QStringLiteral("ORIGINAL.DBF"));
         },
         RecoveryOutcome::RolledBack, Live::Old, [] { EXPECT_EQ(staged("NUEVO.DBF"), newPair().dbf); }},
        {"first entry swapped",
         [] {
             writeJournal();
             swapDbf();
         },
         RecoveryOutcome::RolledBack, Live::Old,
         [] { EXPECT_EQ(staged("NUEVO.DBF.NO_PUBLICADO"), newPair().dbf); }},
        {"every rename done, no mark",
         [] {
             writeJournal();
             swapDbf();
             swapCdx();
         },
         RecoveryOutcome::RolledBack, Live::Old,
         [] {
             EXPECT_EQ(staged("NUEVO.DBF.NO_PUBLICADO"), newPair().dbf);
             EXPECT_EQ(staged("NUEVO.CDX.NO_PUBLICADO"), newPair().cdx);
         }},
        {"every rename done, journal as plain JSON text with escaped backslashes",
         [] {
             writeBytes(kJournal, R"(["PREPARADO",[)"
                                  R"(["HNOMINA.DBF","RECUPERACION\\NOM202612181530450001\\NUEVO.DBF",)"
                                  R"("RECUPERACION\\NOM202612181530450001\\ORIGINAL.DBF",true],)"
                                  R"(["HNOMINA.CDX","RECUPERACION/NOM202612181530450001/NUEVO.CDX",)"
                                  R"("RECUPERACION\\NOM202612181530450001\\ORIGINAL.CDX",true]]])");
             swapDbf();
             swapCdx();
         },
         RecoveryOutcome::RolledBack, Live::Old,
         [] { EXPECT_EQ(staged("NUEVO.CDX.NO_PUBLICADO"), newPair().cdx); }},
        {"mark written",
         [] {
             writeJournal();
             swapDbf();
             swapCdx();
             writeBytes(kMark, "CONFIRMADO");
         },
         RecoveryOutcome::RolledForward, Live::New,
         [] {
             EXPECT_EQ(staged("ORIGINAL.DBF"), oldPair().dbf);
             EXPECT_EQ(staged("ORIGINAL.CDX"), oldPair().cdx);
         }},
        {"mark with an end-of-file byte",
         [] {
             writeJournal();
             swapDbf();
             swapCdx();
             writeBytes(kMark, "CONFIRMADO\x1A");
         },
         RecoveryOutcome::RolledForward, Live::New},
        {"mark followed by a line end",
         [] {
             writeJournal();
             swapDbf();
             swapCdx();
             writeBytes(kMark, "CONFIRMADO\r\n");
         },
         RecoveryOutcome::RolledBack, Live::Old},
        {"mark in small letters",
         [] {
             writeJournal();
             swapDbf();
             swapCdx();
             writeBytes(kMark, "confirmado");
         },
         RecoveryOutcome::RolledBack, Live::Old},
        {"leftover mark without journal", [] { writeBytes(kMark, "CONFIRMADO"); }, RecoveryOutcome::NoJournal,
         Live::Old},
        {"stray temporary journal", [] { writeBytes(kJournal + QStringLiteral(".TMP"), "[\"PREPA"); },
         RecoveryOutcome::NoJournal, Live::Old},
        {"stray temporary mark beside its journal",
         [] {
             writeJournal();
             swapDbf();
             swapCdx();
             writeBytes(kMark + QStringLiteral(".TMP"), "CONFIRMADO");
         },
         RecoveryOutcome::RolledBack, Live::Old},
        {"index file that did not exist before",
         [] {
             QFile::remove(QStringLiteral("HNOMINA.CDX"));
             writeJournal(batchEntries(true, false));
             swapDbf();
             move(kFolder + QStringLiteral("NUEVO.CDX"), QStringLiteral("HNOMINA.CDX"));
         },
         RecoveryOutcome::RolledBack, std::nullopt,
         [] {
             EXPECT_EQ(readBytes(QStringLiteral("HNOMINA.DBF")), oldPair().dbf);
             EXPECT_FALSE(QFile::exists(QStringLiteral("HNOMINA.CDX")));
             EXPECT_EQ(staged("NUEVO.CDX.NO_PUBLICADO"), newPair().cdx);
         }},
        {"committed but a live file is missing",
         [] {
             writeJournal();
             swapDbf();
             swapCdx();
             writeBytes(kMark, "CONFIRMADO");
             QFile::remove(QStringLiteral("HNOMINA.CDX"));
         },
         RecoveryOutcome::Failed, std::nullopt,
         [] {
             EXPECT_TRUE(QFile::exists(kJournal));
             EXPECT_TRUE(QFile::exists(kMark));
         }},
        {"live file gone and no backup",
         [] {
             writeJournal();
             QFile::remove(QStringLiteral("HNOMINA.CDX"));
         },
         RecoveryOutcome::Failed, std::nullopt, [] { EXPECT_TRUE(QFile::exists(kJournal)); }},
    };
    for (const RecoveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage();
        c.setup();
        const RecoveryResult result = recoverJournal(batchJournalKind());
        EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(c.outcome));
        if (c.live) {
            EXPECT_EQ(liveName(livePair()), liveName(*c.live));
        }
        if (result.succeeded()) {
            EXPECT_TRUE(journalFilesGone());
            // A second start finds nothing to do.
            EXPECT_EQ(static_cast<int>(recoverJournal(batchJournalKind()).outcome),
                      static_cast<int>(RecoveryOutcome::NoJournal));
        }
        c.check();
    }
}

TEST_F(InstallJournalTest, MalformedJournalsAreLeftInPlaceAndStopTheStart) {
    const QString ok = kFolder;
    auto entry = [](const QString& name, const QString& newPath, const QString& backupPath,
                    const char* flag = "true") {
        QString json = QStringLiteral("[\"%1\",\"%2\",\"%3\",%4]")
                           .arg(name, newPath, backupPath, QString::fromLatin1(flag));
        return json.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    };
    const QString dbf = entry("HNOMINA.DBF", ok + "NUEVO.DBF", ok + "ORIGINAL.DBF");
    const QString cdx = entry("HNOMINA.CDX", ok + "NUEVO.CDX", ok + "ORIGINAL.CDX");
    auto journal = [](const QString& state, const QString& entries) {
        return QStringLiteral("[\"%1\",[%2]]").arg(state, entries).toUtf8();
    };
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"cut short", journal("PREPARADO", dbf + "," + cdx).left(40)},
        {"empty file", QByteArray()},
        {"an object", "{\"PREPARADO\":[]}"},
        {"wrong state word", journal("CONFIRMADO", dbf + "," + cdx)},
        {"state word in small letters", journal("preparado", dbf + "," + cdx)},
        {"three elements", journal("PREPARADO", dbf + "," + cdx).chopped(1) + ",1]"},
        {"one entry", journal("PREPARADO", dbf)},
        {"entries in the other order", journal("PREPARADO", cdx + "," + dbf)},
        {"another table",
         journal("PREPARADO", dbf + "," + entry("HEMPRESA.DBF", ok + "NUEVO.DBF", ok + "ORIGINAL.DBF"))},
        {"live name in small letters",
         journal("PREPARADO", entry("hnomina.dbf", ok + "NUEVO.DBF", ok + "ORIGINAL.DBF") + "," + cdx)},
        {"flag as text",
         journal("PREPARADO",
                 dbf + "," + entry("HNOMINA.CDX", ok + "NUEVO.CDX", ok + "ORIGINAL.CDX", "\"true\""))},
        {"entry of three", journal("PREPARADO", dbf + ",[\"HNOMINA.CDX\",\"a\",\"b\"]")},
        {"new path outside the recovery folder",
         journal("PREPARADO",
                 dbf + "," + entry("HNOMINA.CDX", "COPIAS\\TMP1\\NUEVO.CDX", ok + "ORIGINAL.CDX"))},
        {"backup path in the data folder",
         journal("PREPARADO", dbf + "," + entry("HNOMINA.CDX", ok + "NUEVO.CDX", "ORIGINAL.CDX"))},
        {"restore folder", journal("PREPARADO", dbf + "," +
                                                    entry("HNOMINA.CDX", "RECUPERACION\\RES1\\NUEVO.CDX",
                                                          "RECUPERACION\\RES1\\ORIGINAL.CDX"))},
        {"absolute path",
         journal("PREPARADO", dbf + "," + entry("HNOMINA.CDX", "/tmp/NUEVO.CDX", ok + "ORIGINAL.CDX"))},
        {"climbs out with ..",
         journal("PREPARADO",
                 dbf + "," + entry("HNOMINA.CDX", ok + "..\\..\\X\\NUEVO.CDX", ok + "ORIGINAL.CDX"))},
        {"drive letter",
         journal("PREPARADO",
                 dbf + "," + entry("HNOMINA.CDX", "C:\\" + ok + "NUEVO.CDX", ok + "ORIGINAL.CDX"))},
        {"empty path", journal("PREPARADO", dbf + "," + entry("HNOMINA.CDX", "", ok + "ORIGINAL.CDX"))},
        {"new and backup the same file",
         journal("PREPARADO", dbf + "," + entry("HNOMINA.CDX", ok + "NUEVO.CDX", ok + "NUEVO.CDX"))},
        {"two recovery folders",
         journal("PREPARADO", dbf + "," +
                                  entry("HNOMINA.CDX", "RECUPERACION\\NOM2\\NUEVO.CDX",
                                        "RECUPERACION\\NOM2\\ORIGINAL.CDX"))},
    };
    const QString stopText = QStringLiteral(
        "El diario QZ_NOM_LOTE.JSON no es válido y no se ha aplicado.\r\nSe conservan el diario, "
        "QZ_NOM_LOTE.OK si "
        "existe, y la carpeta RECUPERACION.\r\nRevise los ficheros antes de abrir de nuevo.");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage();
        writeBytes(kJournal, c.text);
        swapDbf();  // a half-done swap must stay exactly as it is
        writeBytes(kMark, "CONFIRMADO");
        {
            kit::MessageScript script;
            script.stop(QStringLiteral("Error"), stopText);
            EXPECT_FALSE(QZNOMRECUPERA());
        }
        EXPECT_EQ(readBytes(kJournal), c.text);
        EXPECT_EQ(readBytes(kMark), QByteArray("CONFIRMADO"));
        EXPECT_EQ(readBytes(QStringLiteral("HNOMINA.DBF")), newPair().dbf);
        EXPECT_EQ(readBytes(QStringLiteral("HNOMINA.CDX")), oldPair().cdx);
        EXPECT_EQ(staged("ORIGINAL.DBF"), oldPair().dbf);
        EXPECT_EQ(staged("NUEVO.CDX"), newPair().cdx);
    }
}

TEST_F(InstallJournalTest, AFailedRecoveryAtStartNamesTheJournalAndTheKeptFiles) {
    writeJournal();
    swapDbf();
    swapCdx();
    writeBytes(kMark, "CONFIRMADO");
    QFile::remove(QStringLiteral("HNOMINA.CDX"));
    kit::MessageScript script;
    script.stop(
        QStringLiteral("Error"),
        QStringLiteral("No se pudo completar ni deshacer la instalación del diario QZ_NOM_LOTE.JSON.\r\n"
                       "Se conservan el diario y los ficheros:\r\n"
                       "HNOMINA.DBF, RECUPERACION\\NOM202612181530450001\\NUEVO.DBF, "
                       "RECUPERACION\\NOM202612181530450001\\ORIGINAL.DBF\r\n"
                       "HNOMINA.CDX, RECUPERACION\\NOM202612181530450001\\NUEVO.CDX, "
                       "RECUPERACION\\NOM202612181530450001\\ORIGINAL.CDX\r\n"
                       "Revise los ficheros antes de abrir de nuevo."));
    EXPECT_FALSE(QZNOMRECUPERA());
    EXPECT_TRUE(QFile::exists(kJournal));
}

TEST_F(InstallJournalTest, RecoveriesThatActedWriteALogLine) {
    runtime::Clock::setFixedNow(QDateTime(QDate(2026, 12, 18), QTime(15, 30, 45)));
    writeJournal();
    ASSERT_TRUE(recoverJournal(batchJournalKind()).succeeded());
    ASSERT_EQ(QZNOMINSTALA(kFolder + QStringLiteral("NUEVO"), kFolder), true);
    runtime::Clock::reset();
    EXPECT_EQ(QString::fromUtf8(readBytes(QStringLiteral("qz_import.log"))),
              QStringLiteral(
                  "18-12-2026 15:30:45 Diario QZ_NOM_LOTE.JSON sin confirmar: instalación deshecha, quedan "
                  "los ficheros anteriores (HNOMINA.DBF, HNOMINA.CDX).\r\n"
                  "18-12-2026 15:30:45 Diario QZ_NOM_LOTE.JSON confirmado: instalación completada "
                  "(HNOMINA.DBF, HNOMINA.CDX).\r\n"));
    EXPECT_EQ(liveName(livePair()), liveName(Live::New));
}

TEST_F(InstallJournalTest, InstallRefusesWithoutTouchingAnything) {
    const struct {
        const char* name;
        std::function<void()> setup;
        QString newFiles;
    } cases[] = {
        {"journal already there", [] { writeJournal(); }, kFolder + "NUEVO"},
        {"mark already there", [] { writeBytes(kMark, "CONFIRMADO"); }, kFolder + "NUEVO"},
        {"staged files missing", [] { QFile::remove(kFolderFs + "NUEVO.CDX"); }, kFolder + "NUEVO"},
        {"staged under another name", [] {}, kFolder + "OTRO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage();
        c.setup();
        const QByteArray journal = readBytes(kJournal);
        EXPECT_FALSE(QZNOMINSTALA(c.newFiles, kFolder));
        EXPECT_EQ(liveName(livePair()), liveName(Live::Old));
        EXPECT_EQ(readBytes(kJournal), journal);
    }
}

TEST_F(InstallJournalTest, StartUpRunsTheBatchRecoveryBeforeOpeningAnyTable) {
    struct WithBatchRecovery : datastore::PreparationSteps {
        bool payrollRecovery() override { return QZNOMRECUPERA(); }
    } steps;
    datastore::moduleState().preparationSteps = &steps;
    writeBytes(kJournal, "no es un diario");
    {
        kit::MessageScript script;
        script.stop(QStringLiteral("Error"),
                    QStringLiteral(
                        "El diario QZ_NOM_LOTE.JSON no es válido y no se ha aplicado.\r\nSe conservan el "
                        "diario, QZ_NOM_LOTE.OK si existe, y la carpeta RECUPERACION.\r\nRevise los ficheros "
                        "antes de abrir de nuevo."));
        EXPECT_FALSE(QZPREPARAFICHEROS());
    }
    EXPECT_TRUE(runtime::Database::areas().empty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("HEMPRESA.DBF")));

    writeJournal();
    swapDbf();
    {
        kit::MessageScript script;
        EXPECT_TRUE(QZPREPARAFICHEROS());
    }
    EXPECT_NE(runtime::Database::area(QStringLiteral("HNOMINA")), nullptr);
    EXPECT_TRUE(journalFilesGone());
    datastore::resetModuleState();
}

TEST(RestoreJournalRules, EntriesAndPaths) {
    auto entries = [](const QStringList& names,
                      const QString& folder = QStringLiteral("RECUPERACION\\RES1\\")) {
        std::vector<JournalEntry> out;
        for (const QString& n : names)
            out.push_back({n, folder + n, folder + QStringLiteral("ANTES_") + n, true});
        return out;
    };
    const QStringList eight = {"HEMPRESA.DBF", "HEMPRESA.CDX", "HTRABAJA.DBF", "HTRABAJA.CDX",
                               "HNOMINA.DBF",  "HNOMINA.CDX",  "HTABLAS.DBF",  "HTABLAS.CDX"};
    const struct {
        const char* name;
        std::vector<JournalEntry> entries;
        bool valid;
    } cases[] = {
        {"eight files", entries(eight), true},
        {"nine with the notes", entries(eight + QStringList{"HNOTAS.DBF"}), true},
        {"the payslip pair", entries({"HNOMINA.DBF", "HNOMINA.CDX"}), true},
        {"slashes and small letters", entries(eight, QStringLiteral("recuperacion/RES1/")), true},
        {"the pair in the other order", entries({"HNOMINA.CDX", "HNOMINA.DBF"}), false},
        {"a repeated file", entries(QStringList(eight.mid(0, 7)) << "HEMPRESA.DBF"), false},
        {"a file not in the list", entries(QStringList(eight.mid(0, 7)) << "HNOTAS.CDX"), false},
        {"three files", entries({"HNOMINA.DBF", "HNOMINA.CDX", "HNOTAS.DBF"}), false},
        {"outside the recovery folder", entries(eight, QStringLiteral("COPIAS\\")), false},
        {"glued to the folder name", entries(eight, QStringLiteral("RECUPERACION")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restoreEntriesValid(c.entries), c.valid);
    }
}

}  // namespace
