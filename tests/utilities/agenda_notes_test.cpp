// The notes table: preparation, reading, saving against other workstations,
// deleting and the noted days, on a real table in a temporary data folder.
#include "tests/utilities/NotesTestSupport.h"

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "kit/services/MessageScript.h"
#include "runtime/RuntimeError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeldTable.h"

using namespace utilities;

namespace notes_tests {
namespace {

const QString kChanged =
    QStringLiteral("La nota ha cambiado en otro puesto. Cierre y vuelva a abrir el dia antes de guardar.");
const QString kHeldElsewhere =
    QStringLiteral("Error de apertura\r\nFichero: HNOTAS.DBF\r\nError SO: 32 / subcodigo: 1001");
const Date kDay(2026, 5, 20);

QString blanks(int count) {
    return QString(count, u' ');
}

// Saves in a forked process, as another workstation would; answers whether it saved.
bool savedElsewhere(const Date& day, const QString& text, const QString& textRead, bool erase = false) {
    dbf::testing::ChildProcess other([&](dbf::testing::ChildProcess& child) {
        kit::MessageScript quiet;  // the other workstation's boxes are its own
        child.reply(QZNOTAGUARDA(day, text, textRead, erase) ? "saved" : "refused");
    });
    return other.next() == "saved";
}

using AgendaNotes = NotesFolder;

TEST_F(AgendaNotes, PreparationCreatesTheTableOnceWithExactlyItsStructure) {
    Database::use(QStringLiteral("HNOTAS.DBF"), QStringLiteral("MIRAR"), runtime::ShareMode::Shared, true);
    const std::vector<dbf::FieldDefinition> found = Database::require(QStringLiteral("MIRAR")).structure();
    Database::close(QStringLiteral("MIRAR"));
    const std::vector<dbf::FieldDefinition> wanted = datastore::driverStructure(datastore::QZNOTAESTR());
    ASSERT_EQ(found.size(), 9u);
    for (size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(found[i].name, wanted[i].name);
        EXPECT_EQ(found[i].type, wanted[i].type);
        EXPECT_EQ(found[i].width, wanted[i].width);
        EXPECT_EQ(found[i].decimals, wanted[i].decimals);
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("HNOTAS.CDX")));

    appendNote(kDay, QStringLiteral("guardada"));
    const QByteArray before = fileBytes(QStringLiteral("HNOTAS.DBF"));
    EXPECT_TRUE(QZNOTASPREPARA());  // an existing table is only checked
    EXPECT_EQ(fileBytes(QStringLiteral("HNOTAS.DBF")), before);
    EXPECT_EQ(Database::area(QStringLiteral("QZ_NOTAS")), nullptr);
}

TEST_F(AgendaNotes, ATableOfAnotherStructureIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* name;
        std::function<void(std::vector<dbf::FieldDefinition>&)> change;
    };
    const Case cases[] = {
        {"an additional field",
         [](auto& s) {
             s.push_back({"TEXTO9", 'C', 250, 0});
         }},
        {"a text field of another width", [](auto& s) { s[3].width = 200; }},
        {"the date as text", [](auto& s) { s[0].type = 'C'; }},
        {"a field fewer", [](auto& s) { s.pop_back(); }},
        {"another name", [](auto& s) { s[8].name = "TEXTO9"; }},
        {"two fields swapped", [](auto& s) { std::swap(s[1], s[2]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<dbf::FieldDefinition> structure = datastore::driverStructure(datastore::QZNOTAESTR());
        c.change(structure);
        ASSERT_TRUE(QFile::remove(QStringLiteral("HNOTAS.DBF")));
        Database::create(QStringLiteral("HNOTAS.DBF"), structure);
        const QByteArray before = fileBytes(QStringLiteral("HNOTAS.DBF"));
        kit::MessageScript script;
        script.stop("Agenda", "HNOTAS.DBF tiene otra estructura. No se modifica.");
        EXPECT_FALSE(QZNOTASPREPARA());
        EXPECT_EQ(fileBytes(QStringLiteral("HNOTAS.DBF")), before);
        EXPECT_EQ(Database::area(QStringLiteral("QZ_NOTAS")), nullptr);
    }
}

TEST_F(AgendaNotes, NotesUpToTheLimitAreSavedWholeAndLongerOnesRefusedBeforeTheTableIsOpened) {
    struct Case {
        QString text;
        bool saved;
    };
    const Case cases[] = {
        {QString(2000, u'a'), true},
        {QString(1998, u'b') + QStringLiteral("\r\n"), true},  // a line break counts two
        {QString(1000, u'ñ') + QString(1000, u'€'), true},     // Windows-1252 characters, one each
        {QString(2001, u'c'), false},
        {QString(1999, u'd') + QStringLiteral("\r\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const QString before = QZNOTALEE(kDay);
        if (c.saved) {
            kit::MessageScript none;
            EXPECT_TRUE(QZNOTAGUARDA(kDay, c.text, before, false));
            EXPECT_EQ(QZNOTALEE(kDay), c.text);
        } else {
            // Another workstation holds the table: only the limit is told, so it was never opened.
            test_support::HeldTable other(QStringLiteral("HNOTAS"), runtime::ShareMode::Exclusive);
            ASSERT_TRUE(other.held());
            kit::MessageScript script;
            script.stop("Agenda", "La nota admite hasta 2000 caracteres. No se ha guardado.");
            EXPECT_FALSE(QZNOTAGUARDA(kDay, c.text, before, false));
        }
    }
    const std::vector<StoredNote> stored = storedNotes();
    ASSERT_EQ(stored.size(), 1u);  // saved over in place
    EXPECT_EQ(stored[0].pieces.join(QString()), QString(1000, u'ñ') + QString(1000, u'€'));
}

TEST_F(AgendaNotes, A251CharacterNoteFillsTheFirstPieceAndOneCharacterOfTheSecond) {
    const QString text = QString(250, u'x') + QStringLiteral("y");
    EXPECT_TRUE(QZNOTAGUARDA(kDay, text, QString(), false));
    const std::vector<StoredNote> stored = storedNotes();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].day, kDay);
    EXPECT_EQ(stored[0].pieces[0], QString(250, u'x'));
    EXPECT_EQ(stored[0].pieces[1], QStringLiteral("y") + blanks(249));
    for (int i = 2; i < 8; ++i) EXPECT_EQ(stored[0].pieces[i], blanks(250)) << i;
    EXPECT_EQ(QZNOTALEE(kDay), text);
}

TEST_F(AgendaNotes, BlanksOnlyOrEmptyDeletesTheDaysNoteAndDeletingADayWithoutOneChangesNothing) {
    EXPECT_TRUE(QZNOTAGUARDA(kDay, QStringLiteral("uno"), QString(), false));
    EXPECT_TRUE(QZNOTAGUARDA(kDay, QStringLiteral("   "), QStringLiteral("uno"), false));
    EXPECT_EQ(QZNOTALEE(kDay), QString());
    EXPECT_TRUE(QZNOTAGUARDA(kDay, QStringLiteral("dos"), QString(), false));  // a new record
    EXPECT_TRUE(QZNOTAGUARDA(kDay, QString(), QStringLiteral("dos"), false));
    EXPECT_TRUE(QZNOTAGUARDA(kDay, QStringLiteral("tres"), QString(), false));
    EXPECT_TRUE(QZNOTAGUARDA(kDay, QStringLiteral("tres"), QStringLiteral("tres"), true));  // the delete flag
    std::vector<StoredNote> stored = storedNotes();
    ASSERT_EQ(stored.size(), 3u);
    for (const StoredNote& note : stored) EXPECT_TRUE(note.deleted);
    EXPECT_EQ(stored[1].pieces[0].trimmed(), QStringLiteral("dos"));  // records are never packed
    EXPECT_TRUE(QZNOTASFECHAS().empty());

    EXPECT_TRUE(QZNOTAGUARDA(Date(2026, 5, 21), QString(), QString(), true));
    EXPECT_TRUE(QZNOTAGUARDA(Date(2026, 5, 21), QStringLiteral("  "), QString(), false));
    EXPECT_EQ(storedNotes().size(), 3u);
}

TEST_F(AgendaNotes, ANoteSavedMeanwhileOnAnotherWorkstationIsNeverOverwritten) {
    struct Case {
        const char* name;
        QString first;  // the note when both opened the day
        QString other;  // what the other workstation saved ("" deletes)
        QString mine;
        bool erase;
    };
    const Case cases[] = {
        {"a new note on both", QString(), QStringLiteral("del otro puesto"), QStringLiteral("mía"), false},
        {"a note changed there", QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres"), false},
        {"a note deleted there", QStringLiteral("uno"), QString(), QStringLiteral("tres"), false},
        {"deleting a note changed there", QStringLiteral("uno"), QStringLiteral("dos"), QString(), true},
        {"case counts", QStringLiteral("nota"), QStringLiteral("Nota"), QStringLiteral("otra"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QZNOTAGUARDA(kDay, c.first, QZNOTALEE(kDay), false));
        const QString read = QZNOTALEE(kDay);
        ASSERT_EQ(read, c.first);
        ASSERT_TRUE(savedElsewhere(kDay, c.other, read, c.other.isEmpty()));
        kit::MessageScript script;
        script.stop("Agenda", kChanged);
        EXPECT_FALSE(QZNOTAGUARDA(kDay, c.mine, read, c.erase));
        EXPECT_EQ(QZNOTALEE(kDay), c.other);
        ASSERT_TRUE(QZNOTAGUARDA(kDay, QString(), c.other, true));
    }
}

TEST_F(AgendaNotes, WhileAnotherWorkstationHasTheTableOpenEveryOperationStopsWithTheOpeningError) {
    ASSERT_TRUE(QZNOTAGUARDA(kDay, QStringLiteral("uno"), QString(), false));
    const std::vector<StoredNote> before = storedNotes();
    // A work area of the program's own stays selected through every operation.
    Database::create(QStringLiteral("OTRA.DBF"), {{"NOMBRE", 'C', 10, 0}});
    const int mine = Database::use(QStringLiteral("OTRA.DBF"), QString(), runtime::ShareMode::Shared);
    {
        // Open for reading there: the exclusive opening of a save is refused.
        test_support::HeldTable reading(QStringLiteral("HNOTAS"), runtime::ShareMode::Shared);
        ASSERT_TRUE(reading.held());
        kit::MessageScript script;
        script.stop("Agenda", kHeldElsewhere);
        EXPECT_FALSE(QZNOTAGUARDA(kDay, QStringLiteral("dos"), QStringLiteral("uno"), false));
        EXPECT_EQ(QZNOTALEE(kDay), QStringLiteral("uno"));  // reading goes on beside it
        EXPECT_EQ(Database::selected(), mine);
    }
    {
        // Held exclusively there (while it saves, or in maintenance mode): reading fails too.
        test_support::HeldTable writing(QStringLiteral("HNOTAS"), runtime::ShareMode::Exclusive);
        ASSERT_TRUE(writing.held());
        try {
            QZNOTALEE(kDay);
            ADD_FAILURE() << "read while held exclusively";
        } catch (const runtime::Failure& failure) {
            EXPECT_EQ(failure.text(), kHeldElsewhere);
        }
        kit::MessageScript script;
        script.stop("Agenda", kHeldElsewhere);
        EXPECT_TRUE(QZNOTASFECHAS().empty());
        EXPECT_EQ(Database::selected(), mine);
    }
    EXPECT_EQ(Database::area(QStringLiteral("QZ_NOTAS")), nullptr);
    const std::vector<StoredNote> after = storedNotes();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].pieces, before[0].pieces);
    EXPECT_EQ(QZNOTASFECHAS(), std::vector<Date>{kDay});
}

TEST_F(AgendaNotes, TrailingBlanksAreDroppedAndEverythingElseKept) {
    const struct {
        QString saved, read;
    } cases[] = {
        {QStringLiteral("hola   "), QStringLiteral("hola")},
        {QStringLiteral("  dos  espacios  "), QStringLiteral("  dos  espacios")},
        {QStringLiteral("Uno\r\nDos  \r\n"), QStringLiteral("Uno\r\nDos  \r\n")},
        {QString(250, u'z') + blanks(10), QString(250, u'z')},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QZNOTAGUARDA(kDay, c.saved, QZNOTALEE(kDay), false));
        EXPECT_EQ(QZNOTALEE(kDay), c.read) << c.saved.toStdString();
    }
}

TEST_F(AgendaNotes, ADeletedRecordIsNeverTheNoteOfItsDay) {
    appendNote(kDay, QStringLiteral("borrada"), true);
    appendNote(Date(2026, 5, 21), QStringLiteral("otro dia"));
    for (bool hidden : {true, false}) {
        Database::setDeletedHidden(hidden);
        EXPECT_EQ(QZNOTALEE(kDay), QString()) << hidden;
        EXPECT_EQ(QZNOTASFECHAS(), std::vector<Date>{Date(2026, 5, 21)}) << hidden;
    }
    Database::setDeletedHidden(true);
    EXPECT_TRUE(QZNOTAGUARDA(kDay, QStringLiteral("nueva"), QString(), false));
    const std::vector<StoredNote> stored = storedNotes();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(stored[0].deleted);
    EXPECT_EQ(stored[0].pieces[0].trimmed(), QStringLiteral("borrada"));
    EXPECT_EQ(stored[2].pieces[0].trimmed(), QStringLiteral("nueva"));
    EXPECT_EQ(QZNOTALEE(kDay), QStringLiteral("nueva"));
}

TEST_F(AgendaNotes, OfTwoLiveRecordsOfADayTheFirstIsTheNote) {
    appendNote(kDay, QStringLiteral("primera"));
    appendNote(kDay, QStringLiteral("segunda"));
    const Date blankFirst(2026, 6, 1);
    appendNote(blankFirst, QString());
    appendNote(blankFirst, QStringLiteral("con texto"));
    appendNote(Date(), QStringLiteral("sin fecha"));
    EXPECT_EQ(QZNOTALEE(kDay), QStringLiteral("primera"));
    EXPECT_EQ(QZNOTALEE(blankFirst), QString());
    EXPECT_EQ(QZNOTASFECHAS(), (std::vector<Date>{kDay, kDay, blankFirst}));

    EXPECT_TRUE(QZNOTAGUARDA(kDay, QStringLiteral("cambiada"), QStringLiteral("primera"), false));
    {
        kit::MessageScript script;
        script.stop("Agenda", kChanged);  // the second record is not the note
        EXPECT_FALSE(QZNOTAGUARDA(kDay, QStringLiteral("otra"), QStringLiteral("segunda"), false));
    }
    const std::vector<StoredNote> stored = storedNotes();
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0].pieces[0].trimmed(), QStringLiteral("cambiada"));
    EXPECT_EQ(stored[1].pieces[0].trimmed(), QStringLiteral("segunda"));
}

TEST_F(AgendaNotes, ATextTheTableCannotHoldIsRefusedBeforeAnyRecordIsTouched) {
    kit::MessageScript script;
    script.stop("Agenda", "La nota tiene caracteres que la agenda no puede guardar. No se ha guardado.");
    EXPECT_FALSE(QZNOTAGUARDA(kDay, QStringLiteral("Ω"), QString(), false));
    EXPECT_TRUE(storedNotes().empty());
}

}  // namespace
}  // namespace notes_tests
