// The import from the sibling program's tables through the real record forms: a new employer's or
// worker's document typed and left fills the card from EMPRESAS or TRABAJA (the runtime's own
// tables in tests/data/harbour/sibling, or copies changed for a case), as the user sees it in the
// form's controls and in "qz_import.log"; a failed import is shown once per run.
#include "tests/records/screens/RecordsTestSupport.h"

#include <QFile>

#include <functional>

#include "backup/ModuleState.h"
#include "backup/SiblingFolder.h"
#include "backup/SiblingImport.h"
#include "datastore/IndexTags.h"
#include "kit/services/MessageScript.h"
#include "records/screens/RecordForm.h"

namespace records_tests {
namespace {

const QString kSibling = QStringLiteral(NODIRA_TEST_DATA "/harbour/sibling/");
const QString kCrLfText = QStringLiteral("\r\n");
const QString kImportTitle = QStringLiteral("Importacion desde velarno");

// A control of a page of the record form: its page, ID and the text it should show (trimmed).
struct Shown {
    int page;
    int id;
    QString text;
};

struct ImportCase {
    const char* name;
    const char* table;  // HEMPRESA or HTRABAJA
    // Changes the sibling folder (a copy of the runtime's tables) before the form opens.
    std::function<void(const QString& folder)> prepare;
    const char* typed;                 // the document typed into the form
    std::vector<Shown> shown;          // what the form shows once the field is left
    QString box;                       // the import error box, "%1" for the sibling folder; empty: none
    std::vector<QString> logged;       // log lines, "%1" for the sibling folder
    const char* folderFile = nullptr;  // "RUTAVL.TXT" as written; null: the sibling folder with "\"
};

void copyInto(const QString& folder, const QString& from, const QString& name) {
    QFile::remove(folder + name);
    ASSERT_TRUE(QFile::copy(from + name, folder + name));
    QFile::setPermissions(folder + name, QFile::ReadOwner | QFile::WriteOwner);
}

// A sibling table of our own: the fields named, one record with the values given.
void writeTable(const QString& path, const std::vector<dbf::FieldDefinition>& fields,
                const std::vector<std::pair<QString, runtime::Value>>& record) {
    runtime::Database::create(path, fields);
    runtime::SelectGuard keep;
    runtime::Database::use(path, QStringLiteral("OWN"), runtime::ShareMode::Exclusive);
    runtime::WorkArea& area = runtime::Database::require(QStringLiteral("OWN"));
    ASSERT_TRUE(area.append());
    for (const auto& [name, value] : record) area.fieldPut(name, value);
    area.commit();
    runtime::Database::close(QStringLiteral("OWN"));
}

class SiblingImportTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        ASSERT_TRUE(sibling_.isValid());
        folder_ = sibling_.path() + u'/';
        copyInto(folder_, kSibling, QStringLiteral("EMPRESAS.DBF"));
        copyInto(folder_, kSibling, QStringLiteral("TRABAJA.DBF"));
        backup::resetModuleState();
        records::moduleState().siblingImport = [](const QString& table, Values& values,
                                                  const QString& siblingTable, const QString& field,
                                                  const std::source_location& caller) {
            return backup::QZIMPORTA(table, values, siblingTable, field, caller);
        };
    }
    void TearDown() override {
        backup::resetModuleState();
        RecordsTest::TearDown();
    }
    // The start-up with "RUTAVL.TXT" holding that text (and the end mark).
    void startWithFolderFile(const QString& text) {
        QFile file(QStringLiteral("RUTAVL.TXT"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1() + '\x1a');
        file.close();
        backup::QZLEERUTA();
    }
    static QStringList logLines() {
        QFile file(QStringLiteral("qz_import.log"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(kCrLfText, Qt::SkipEmptyParts))
            lines << line.mid(20);  // after "dd-mm-yyyy hh:mm:ss "
        return lines;
    }
    // Opens the new record's form, types the document, leaves the field, reads what is shown and
    // cancels.
    std::map<std::pair<int, int>, QString> typeDocument(const QString& table, const QString& document,
                                                        const std::vector<Shown>& wanted) {
        std::map<std::pair<int, int>, QString> seen;
        InDialog body([&](kit::Dialog& dialog) {
            kit::DialogDriver personal(page(dialog, 0));
            personal.typeInto(1003, document);
            personal.focus(1001);
            for (const Shown& s : wanted)
                seen[{s.page, s.id}] = kit::DialogDriver(page(dialog, s.page)).text(s.id).trimmed();
            kit::DialogDriver(dialog).click(102);
        });
        const bool employer = table == QLatin1String("HEMPRESA");
        EXPECT_FALSE(records::QZFICHA(
            table, true,
            employer ? QStringLiteral("Alta de empleador") : QStringLiteral("Alta de trabajadora")));
        return seen;
    }

    QTemporaryDir sibling_;
    QString folder_;
};

std::vector<ImportCase> cases() {
    const auto none = [](const QString&) {};
    return {
        {"the first record of a key wins, a deleted one never",
         "HEMPRESA",
         none,
         "12345678Z",
         // The document as the sibling normalises it; accepting the form stores its 10-character form.
         {{0, 1001, "MONTERO VEGA, CARMEN"}, {0, 1003, "12345678Z"}, {0, 1011, "LEGANÉS"}},
         {},
         {"Importacion EMPRESAS: clave=012345678 revisados=7 hallado=SI fichero=%1EMPRESAS.DBF"}},
        {"the sibling's NIE form matches and is stored in ours",
         "HEMPRESA",
         none,
         "X1234567L",
         {{0, 1001, "Çelebi Cabrera, Elena"}, {0, 1003, "X01234567L"}},
         {},
         {"Importacion EMPRESAS: clave=X01234567 revisados=5 hallado=SI fichero=%1EMPRESAS.DBF"}},
        {"a worker's NIE form, the deleted duplicate passed over",
         "HTRABAJA",
         none,
         "X1234567L",
         {{0, 1001, "ROMÁN CEBRIÁN, VERÓNICA"}, {0, 1003, "X01234567L"}, {1, 1004, "15-07-2026"}},
         {},
         {}},
        {"a document without its letter matches the same number",
         "HTRABAJA",
         none,
         "87654321X",
         {{0, 1001, "MOYA SERRANO, LAURA"}},
         {},
         {"Importacion TRABAJA: clave=087654321 revisados=4 hallado=SI fichero=%1TRABAJA.DBF"}},
        {"staircase, floor and door after the number",
         "HEMPRESA",
         none,
         "29379209K",
         {{0, 1009, "12,2 3 B"}},
         {},
         {}},
        {"staircase, floor and door without a number",
         "HEMPRESA",
         none,
         "41733882Z",
         {{0, 1009, "2 3 B"}},
         {},
         {}},
        {"numbers of staircase and floor, no door",
         "HTRABAJA",
         none,
         "Y1687759X",
         {{0, 1009, "12,2 3"}},
         {},
         {}},
        {"a number with its parts too long keeps the number",
         "HEMPRESA",
         none,
         "88135331K",
         {{0, 1009, "KM 12,500"}},
         {},
         {"Importacion HEMPRESA: número+escalera/piso/puerta no cabe (20 > 15); se deja solo el número"}},
        {"a name too long is cut",
         "HTRABAJA",
         none,
         "X3159422G",
         {{0, 1001, "FERNÁNDEZ DE CÓRDOBA Y MONTAÑÉS, MARÍA Á"}},
         {},
         {"Importacion TRABAJA: NombreTra recortado de 46 a 40"}},
        {"an empty second telephone overwrites the telephone",
         "HEMPRESA",
         none,
         "82326244K",
         {{0, 1001, "AGÜERO MARTÍNEZ, IÑAKI"}, {0, 1004, ""}},
         {},
         {}},
        {"a number wider than our field is not imported",
         "HTRABAJA",
         none,
         "X5005548N",
         {{0, 1001, "PUIGDOMÈNECH VÁZQUEZ, CONCEPCIÓN"}, {2, 1003, "0.00"}},
         {},
         {"Importacion TRABAJA: SalarioFij no cabe (8 > 7); no se importa"}},
        {"no matching record: nothing said",
         "HTRABAJA",
         none,
         "11111111H",
         {{0, 1001, ""}},
         {},
         {"Importacion TRABAJA: clave=011111111 revisados=46 hallado=NO fichero=%1TRABAJA.DBF"}},
        {"a table with a memo field",
         "HTRABAJA",
         [](const QString& folder) {
             copyInto(folder, kSibling + QStringLiteral("with-memo/"), QStringLiteral("TRABAJA.DBF"));
             copyInto(folder, kSibling + QStringLiteral("with-memo/"), QStringLiteral("TRABAJA.FPT"));
         },
         "Y1234567X",
         {{0, 1001, "Araújo Araújo, Mamadou"}},
         {},
         {}},
        {"file names in another case",
         "HEMPRESA",
         [](const QString& folder) {
             QFile::rename(folder + QStringLiteral("EMPRESAS.DBF"), folder + QStringLiteral("empresas.dbf"));
         },
         "X1234567L",
         {{0, 1001, "Çelebi Cabrera, Elena"}},
         {},
         {}},
        {"no second telephone in the table",
         "HEMPRESA",
         [](const QString& folder) {
             QFile::remove(folder + QStringLiteral("EMPRESAS.DBF"));
             writeTable(folder + QStringLiteral("EMPRESAS.DBF"),
                        {{"NIF", 'C', 12, 0}, {"NOMBRE", 'C', 40, 0}, {"TELEFONO", 'C', 9, 0}},
                        {{"Nif", "12345678Z"}, {"Nombre", "SIN SEGUNDO"}, {"Telefono", "911111111"}});
         },
         "12345678Z",
         {{0, 1001, "SIN SEGUNDO"}, {0, 1004, ""}},
         {},
         {"Importacion EMPRESAS: no existe el campo Telefono2; el telefono no se importa"}},
        {"a leaving date held as text is not imported",
         "HTRABAJA",
         [](const QString& folder) {
             QFile::remove(folder + QStringLiteral("TRABAJA.DBF"));
             writeTable(folder + QStringLiteral("TRABAJA.DBF"),
                        {{"DNITRA", 'C', 12, 0}, {"NOMBRETRA", 'C', 50, 0}, {"FECHAB", 'C', 8, 0}},
                        {{"DniTra", "12345678Z"}, {"NombreTra", "FECHA EN TEXTO"}, {"FechaB", "20260101"}});
         },
         "12345678Z",
         {{0, 1001, "FECHA EN TEXTO"}, {1, 1004, "-  -"}},
         {},
         {}},
        {"a missing table",
         "HEMPRESA",
         [](const QString& folder) { QFile::remove(folder + QStringLiteral("EMPRESAS.DBF")); },
         "12345678Z",
         {{0, 1001, ""}},
         "No encuentro %1EMPRESAS.DBF\r\nRevise la opcion de menu \"Ruta de los datos de velarno...\".",
         {"Importacion EMPRESAS: no existe %1EMPRESAS.DBF"}},
        {"a folder with a doubled backslash",
         "HTRABAJA",
         none,
         "12345678Z",
         {},
         "No encuentro c:\\datos\\TRABAJA.DBF\r\nRevise la opcion de menu \"Ruta de los datos de "
         "velarno...\".",
         {"Importacion TRABAJA: no existe c:\\datos\\TRABAJA.DBF"},
         "c:\\datos\\\\"},
        {"a table without the document field",
         "HEMPRESA",
         [](const QString& folder) {
             QFile::remove(folder + QStringLiteral("EMPRESAS.DBF"));
             writeTable(folder + QStringLiteral("EMPRESAS.DBF"), {{"NOMBRE", 'C', 40, 0}}, {{"Nombre", "X"}});
         },
         "12345678Z",
         {},
         "El fichero %1EMPRESAS.DBF no tiene el campo Nif.",
         {"Importacion EMPRESAS: sin campo Nif"}},
    };
}

TEST_F(SiblingImportTest, ADocumentTypedInANewCardFillsItFromTheSiblingTables) {
    for (const ImportCase& c : cases()) {
        SCOPED_TRACE(c.name);
        records::resetModuleState();
        records::moduleState().siblingImport = [](const QString& table, Values& values,
                                                  const QString& siblingTable, const QString& field,
                                                  const std::source_location& caller) {
            return backup::QZIMPORTA(table, values, siblingTable, field, caller);
        };
        copyInto(folder_, kSibling, QStringLiteral("EMPRESAS.DBF"));
        copyInto(folder_, kSibling, QStringLiteral("TRABAJA.DBF"));
        QFile::remove(folder_ + QStringLiteral("empresas.dbf"));
        QFile::remove(folder_ + QStringLiteral("TRABAJA.FPT"));
        QFile::remove(QStringLiteral("qz_import.log"));
        c.prepare(folder_);
        startWithFolderFile(c.folderFile ? QString::fromLatin1(c.folderFile) : folder_);
        const QString shownFolder = backup::QZRUTA();

        kit::MessageScript script;
        if (!c.box.isEmpty()) script.info(kImportTitle, QString(c.box).replace("%1", shownFolder));
        const auto seen = typeDocument(QString::fromLatin1(c.table), QString::fromUtf8(c.typed), c.shown);
        for (const Shown& s : c.shown)
            EXPECT_EQ(seen.at({s.page, s.id}), s.text) << "page " << s.page << " control " << s.id;
        const QStringList lines = logLines();
        for (const QString& line : c.logged)
            EXPECT_TRUE(lines.contains(QString(line).replace("%1", shownFolder)))
                << line.toStdString() << "\n"
                << lines.join("\n").toStdString();
    }
}

TEST_F(SiblingImportTest, OnlyTheFirstFailedImportOfTheRunIsShown) {
    QFile::remove(folder_ + QStringLiteral("TRABAJA.DBF"));
    startWithFolderFile(folder_);
    const QString box =
        QStringLiteral("No encuentro ") + backup::QZRUTA() +
        QStringLiteral("TRABAJA.DBF\r\nRevise la opcion de menu \"Ruta de los datos de velarno...\".");
    {
        kit::MessageScript script;
        script.info(kImportTitle, box);
        typeDocument(QStringLiteral("HTRABAJA"), QStringLiteral("12345678Z"), {});
    }
    {
        kit::MessageScript script;  // the second failure is only logged
        typeDocument(QStringLiteral("HTRABAJA"), QStringLiteral("87654321X"), {});
    }
    EXPECT_EQ(logLines().filter(QStringLiteral("no existe")).size(), 2);
}

}  // namespace
}  // namespace records_tests
