// Every check of Accept as one table of cases: what the form holds, the boxes
// shown (kind, title, text) and that the form stays open afterwards.
#include "tests/records/screens/RecordsTestSupport.h"

#include "kit/services/MessageScript.h"
#include "records/RecordValidation.h"
#include "records/screens/RecordForm.h"

using namespace records;

namespace records_tests {
namespace {

struct Box {
    kit::BoxKind kind;
    const char* title;
    QString text;
    bool answer = true;
};

struct ValidationCase {
    const char* name;
    const char* table;
    bool isNew;
    std::function<void()> setup;             // records in the tables; the current record for an edit
    std::function<void(kit::Dialog&)> fill;  // what the user types before Accept
    std::vector<Box> boxes;
};

using kit::BoxKind;

void emp(Fields f) {
    addRecord(QStringLiteral("HEMPRESA"), f);
}
void tra(Fields f) {
    addRecord(QStringLiteral("HTRABAJA"), f);
}
void nothing(kit::Dialog&) {}

std::function<void(kit::Dialog&)> type(int pageIndex, std::vector<std::pair<int, const char*>> entries) {
    return [pageIndex, entries](kit::Dialog& dialog) {
        kit::Folder::of(dialog, 103).setCurrentPage(pageIndex);
        kit::DialogDriver form(page(dialog, pageIndex));
        for (const auto& [id, text] : entries) form.typeInto(id, QString::fromUtf8(text));
        form.focus(entries.front().first);  // leave the last field
    };
}

std::function<void(kit::Dialog&)> both(std::function<void(kit::Dialog&)> a,
                                       std::function<void(kit::Dialog&)> b) {
    return [a, b](kit::Dialog& d) {
        a(d);
        b(d);
    };
}

const QString kCopied = QStringLiteral(
    "Esa persona ya tiene alta anterior (copiados sus datos personales).\r\n"
    "Revise empleador, fechas de alta y baja y condiciones de esta nueva alta.");

std::vector<ValidationCase> cases() {
    return {
        {"EmployerWithoutName",
         "HEMPRESA",
         true,
         [] {},
         nothing,
         {{BoxKind::Info, "Ficha", QStringLiteral("Falta el nombre.")}}},
        {"EmployerWithABadStoredDocument",
         "HEMPRESA",
         false,
         [] {
             emp({{"NumCliente", "0001"}, {"Nombre", "E"}, {"Nif", "12345678"}});
         },
         nothing,
         {{BoxKind::Stop, "Atencion", QStringLiteral("DNI/NIE incorrecto")}}},
        {"EmployerWithABadAccountCode",
         "HEMPRESA",
         false,
         [] {
             emp({{"NumCliente", "0001"}, {"Nombre", "E"}, {"Naf", "2812345674"}});
         },
         nothing,
         {{BoxKind::Stop, "Atencion", QStringLiteral("Incorrecto")}}},
        {"EmployerDocumentOfAnotherEmployer",
         "HEMPRESA",
         true,
         [] {
             emp({{"NumCliente", "0001"}, {"Nombre", "E"}, {"Nif", "012345678Z"}});
         },
         type(0, {{1001, "OTRA"}, {1003, "12345678Z"}}),
         {{BoxKind::Stop, "Ficha", QStringLiteral("Ya existe un registro con ese NIF/DNI.")}}},
        {"WorkerWithABadAffiliationNumber",
         "HTRABAJA",
         false,
         [] {
             tra({{"NumTrabaja", "0001"}, {"NombreTra", "T"}, {"NafTra", "28/12345678/"}});
         },
         nothing,
         {{BoxKind::Stop, "Atencion", QStringLiteral("Número de afiliación incorrecto")}}},
        {"NewWorkerAlreadyWithTheSameEmployer",
         "HTRABAJA",
         true,
         [] {
             tra({{"NumTrabaja", "0001"},
                  {"NombreTra", "T"},
                  {"DniTra", "012345678Z"},
                  {"ClaveTra", "00010001"}});
         },
         type(0, {{1003, "12345678Z"}}),
         {{BoxKind::Info, "Nueva alta", kCopied},
          {BoxKind::Stop, "Atencion",
           QStringLiteral("Ese/a trabajador/a ya está de alta con ese/a empleador/a")}}},
        {"NewWorkerWithRegistrationDateAnsweredNo",
         "HTRABAJA",
         true,
         [] {
             tra({{"NumTrabaja", "0001"},
                  {"NombreTra", "T"},
                  {"DniTra", "012345678Z"},
                  {"ClaveTra", "00010001"}});
         },
         both(type(0, {{1003, "12345678Z"}}), type(1, {{1002, "01032026"}})),
         {{BoxKind::Info, "Nueva alta", kCopied},
          {BoxKind::YesNo, "Nueva alta",
           QStringLiteral(
               "Ya hay otra alta con ese DNI/NIE.\r\nSe crea una nueva alta de la misma persona. Continuar?"),
           false}}},
        {"LeavingDateBeforeRegistrationDate",
         "HTRABAJA",
         true,
         [] {},
         both(type(0, {{1001, "T"}}), type(1, {{1002, "01032026"}, {1004, "28022026"}})),
         {{BoxKind::Stop, "Ficha", kLeavingBeforeRegistration}}},
        {"BadDocumentTypedThenAccept",
         "HEMPRESA",
         true,
         [] {},
         [](kit::Dialog& dialog) {
             kit::DialogDriver form(page(dialog, 0));
             form.typeInto(1001, QStringLiteral("E"));
             form.typeInto(1003, QStringLiteral("12345678"));  // Accept is clicked with the focus here
         },
         {{BoxKind::Stop, "Atencion", QStringLiteral("DNI/NIE incorrecto")}}},
        {"RateTableWithoutYear",
         "HTABLAS",
         true,
         [] {},
         nothing,
         {{BoxKind::Info, "Ficha", QStringLiteral("Falta el año de la tabla.")}}},
        {"RateTableWithANegativeRate",
         "HTABLAS",
         false,
         [] {
             addRecord(QStringLiteral("HTABLAS"), {{"Anyo", "2026"}, {"TipoCC", Decimal(-1)}});
         },
         nothing,
         {{BoxKind::Stop, "Tabla del año", QStringLiteral("Porcentaje fuera de 0 a 100: TipoCC")}}},
        {"ImportedNumberWiderThanItsField",
         "HTRABAJA",
         true,
         [] {
             records::moduleState().siblingImport = [](const QString&, Values& values, const QString&,
                                                       const QString&, const std::source_location&) {
                 const Dictionary dict = QZDEF(QStringLiteral("HTRABAJA"));
                 payroll::setValue(dict, values, QStringLiteral("NombreTra"), QStringLiteral("IMPORTADA"));
                 payroll::setValue(dict, values, QStringLiteral("Modo"), QStringLiteral("M"));
                 payroll::setValue(dict, values, QStringLiteral("SalarioFij"), dec("12345.67"));
                 return true;
             };
         },
         type(0, {{1003, "12345678Z"}}),
         {{BoxKind::Stop, "Ficha",
           QStringLiteral(
               "El valor de Salario mensual (SalarioFij) no cabe en el campo (7 posiciones, 2 decimales). "
               "Corrija ese dato.")}}},
    };
}

class ValidationMessages : public RecordsTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationMessages, AcceptShowsTheMessageAndKeepsTheFormOpen) {
    const ValidationCase& c = GetParam();
    addRecord(QStringLiteral("HEMPRESA"), {{"NumCliente", "0009"}, {"Nombre", "SELECCIONADA"}});
    c.setup();
    const QString table = QString::fromLatin1(c.table);
    runtime::Database::require(table).goBottom();
    if (table == QLatin1String("HTRABAJA") && c.isNew)
        payroll::moduleState().NewWorkerEmployer = QStringLiteral("0001");
    const uint32_t recordsBefore = runtime::Database::require(table).lastRec();
    kit::MessageScript script;
    for (const Box& box : c.boxes)
        script.expect(box.kind, QString::fromUtf8(box.title), box.text, box.answer);
    bool stillOpen = false;
    InDialog body([&](kit::Dialog& dialog) {
        c.fill(dialog);
        kit::DialogDriver(dialog).click(101);
        kit::DialogDriver::settle();
        stillOpen = dialog.isVisible() && !dialog.isClosing();
        kit::DialogDriver(dialog).click(102);
    });
    EXPECT_FALSE(QZFICHA(table, c.isNew, QStringLiteral("Ficha")));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(script.finished()) << script.shown().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(runtime::Database::require(table).lastRec(), recordsBefore);
}

INSTANTIATE_TEST_SUITE_P(EveryCheck, ValidationMessages, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ValidationCase>& info) {
                             return info.param.name;
                         });

TEST_F(RecordsTest, ASecondRegistrationWithRegistrationDateAnsweredYesIsWritten) {
    addRecord(
        QStringLiteral("HTRABAJA"),
        {{"NumTrabaja", "0001"}, {"NombreTra", "T"}, {"DniTra", "012345678Z"}, {"ClaveTra", "00010001"}});
    payroll::moduleState().NewWorkerEmployer = QStringLiteral("0001");
    kit::MessageScript script;
    script.info(QStringLiteral("Nueva alta"), kCopied)
        .yesNo(QStringLiteral("Nueva alta"),
               QStringLiteral("Ya hay otra alta con ese DNI/NIE.\r\nSe crea una nueva alta de la misma "
                              "persona. Continuar?"),
               true);
    InDialog body([&](kit::Dialog& dialog) {
        type(0, {{1003, "12345678Z"}})(dialog);
        type(1, {{1002, "01032026"}})(dialog);
        acceptOrLeave(dialog);
    });
    ASSERT_TRUE(QZFICHA(QStringLiteral("HTRABAJA"), true, QStringLiteral("Alta de trabajadora")));
    runtime::WorkArea& area = runtime::Database::require(QStringLiteral("HTRABAJA"));
    EXPECT_EQ(area.fieldGet(QStringLiteral("ClaveTra")).text(), QStringLiteral("00010002"));
    EXPECT_EQ(area.fieldGet(QStringLiteral("Antiguedad")), Value(Date(2026, 3, 1)));
}

TEST_F(RecordsTest, AnEditedWorkerSharingItsDocumentIsAcceptedSilently) {
    addRecord(QStringLiteral("HTRABAJA"),
              {{"NumTrabaja", "0001"}, {"NombreTra", "A"}, {"DniTra", "012345678Z"}});
    const uint32_t second = addRecord(QStringLiteral("HTRABAJA"),
                                      {{"NumTrabaja", "0002"}, {"NombreTra", "B"}, {"DniTra", "012345678Z"}});
    runtime::Database::require(QStringLiteral("HTRABAJA")).goTo(second);
    kit::MessageScript script;
    InDialog body([&](kit::Dialog& dialog) { acceptOrLeave(dialog); });
    EXPECT_TRUE(QZFICHA(QStringLiteral("HTRABAJA"), false, QStringLiteral("Ficha de la trabajadora")));
}

}  // namespace
}  // namespace records_tests
