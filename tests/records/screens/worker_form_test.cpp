// The worker form through its real templates: radio defaults and the salary
// mode, the relation key of a new worker, the earlier-registration copy, the
// sibling import setting the radio groups, and Cancel/Esc with a bad document.
#include "tests/records/screens/RecordsTestSupport.h"

#include "kit/services/MessageScript.h"
#include "records/screens/RecordForm.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace records;

namespace records_tests {
namespace {

const QString kTra = QStringLiteral("HTRABAJA");
const QString kNewWorker = QStringLiteral("Alta de trabajadora");

bool radioOn(kit::Form& form, int id) {
    return form.widgetAs<QRadioButton>(id)->isChecked();
}
bool enabled(kit::Form& form, int id) {
    return form.widget(id)->isEnabled();
}

class WorkerFormTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        addRecord(QStringLiteral("HEMPRESA"), {{"NumCliente", "0001"}, {"Nombre", "EMPLEADORA"}});
        payroll::moduleState().NewWorkerEmployer = QStringLiteral("0001");
    }
};

TEST_F(WorkerFormTest, NewWorkerOpensWithDefaultsAndSwitchesSalaryMode) {
    struct Seen {
        bool indefinite, partTime, hourly, noProration, noFamily;
        bool monthlyOn, priceOn, hoursOn;
    } opening{}, afterMonthly{};
    QStringList tabs;
    InDialog body([&](kit::Dialog& dialog) {
        auto* folder = dialog.widgetAs<QTabWidget>(103);
        for (int i = 0; i < folder->count(); ++i) tabs << folder->tabText(i);
        kit::Form& labour = page(dialog, 1);
        kit::Form& pay = page(dialog, 2);
        const auto look = [&] {
            return Seen{radioOn(labour, 1105), radioOn(labour, 1108), radioOn(pay, 1110), radioOn(pay, 1113),
                        radioOn(pay, 1115),    enabled(pay, 1003),    enabled(pay, 1005), enabled(pay, 4002)};
        };
        opening = look();
        folder->setCurrentIndex(2);
        kit::DialogDriver(pay).click(1111);
        afterMonthly = look();
        kit::DialogDriver(pay).typeInto(1003, QStringLiteral("1100"));
        folder->setCurrentIndex(0);
        kit::DialogDriver personal(page(dialog, 0));
        personal.typeInto(1001, QStringLiteral("Lucía Pérez"));
        personal.typeInto(1003, QStringLiteral("X1234567L"));
        acceptOrLeave(dialog);
    });
    kit::MessageScript script;
    ASSERT_TRUE(QZFICHA(kTra, true, kNewWorker));
    EXPECT_EQ(tabs, (QStringList{"&Datos personales", "Datos &laborales", "&Retribución"}));
    EXPECT_TRUE(opening.indefinite && opening.partTime && opening.hourly && opening.noProration &&
                opening.noFamily);
    EXPECT_FALSE(opening.monthlyOn);
    EXPECT_TRUE(opening.priceOn && opening.hoursOn);
    EXPECT_TRUE(afterMonthly.monthlyOn);
    EXPECT_FALSE(afterMonthly.priceOn || afterMonthly.hoursOn);

    const uint32_t recno = runtime::Database::require(kTra).recNo();
    EXPECT_EQ(textOf(kTra, recno, "NumTrabaja"), QStringLiteral("0001"));
    EXPECT_EQ(textOf(kTra, recno, "ClaveTra"), QStringLiteral("00010001"));
    EXPECT_EQ(textOf(kTra, recno, "DniTra"), QStringLiteral("X01234567L"));
    EXPECT_EQ(textOf(kTra, recno, "Contrato"), QStringLiteral("I"));
    EXPECT_EQ(textOf(kTra, recno, "Jornada"), QStringLiteral("P"));
    EXPECT_EQ(textOf(kTra, recno, "Modo"), QStringLiteral("M"));
    EXPECT_EQ(fieldOf(kTra, recno, "SalarioFij"), Value(Decimal(1100)));
    EXPECT_EQ(fieldOf(kTra, recno, "Prorrata"), Value(false));
    EXPECT_EQ(fieldOf(kTra, recno, "FamNum"), Value(false));
}

TEST_F(WorkerFormTest, EarlierRegistrationsGiveThePersonalDataOfTheLatestOnce) {
    addRecord(kTra, {{"NumTrabaja", "0001"},
                     {"DniTra", "012345678Z"},
                     {"NombreTra", "ANTIGUA"},
                     {"ClaveTra", "00020001"},
                     {"LocaTra", "Soria"}});
    addRecord(kTra, {{"NumTrabaja", "0002"},
                     {"DniTra", "012345678Z"},
                     {"NombreTra", "RECIENTE"},
                     {"ClaveTra", "00030002"},
                     {"LocaTra", "Toledo"},
                     {"HorasMes", Decimal(40)},
                     {"Modo", "M"},
                     {"SalarioFij", Decimal(900)},
                     {"Antiguedad", Date(2021, 2, 1)}});
    QString nameAfter, townAfter, hoursAfter, registrationAfter;
    int boxesAfterSecondLeave = 0;
    kit::MessageScript script;
    InDialog body([&](kit::Dialog& dialog) {
        kit::DialogDriver personal(page(dialog, 0));
        personal.typeInto(1003, QStringLiteral("12345678Z"));
        personal.focus(1004);  // leaving the document imports
        nameAfter = personal.text(1001).trimmed();
        townAfter = personal.text(1011).trimmed();
        hoursAfter = kit::DialogDriver(page(dialog, 2)).text(4002).trimmed();  // shown, not typed
        registrationAfter = kit::DialogDriver(page(dialog, 1)).text(1002);
        personal.typeInto(1001, QStringLiteral("CAMBIADO"));
        personal.focus(1003);
        personal.focus(1004);  // the same document again: nothing is imported
        boxesAfterSecondLeave = int(script.shown().size());
        EXPECT_EQ(personal.text(1001).trimmed(), QStringLiteral("CAMBIADO"));
        kit::DialogDriver(dialog).click(102);
    });
    script.info(QStringLiteral("Nueva alta"),
                QStringLiteral("Esa persona ya tiene alta anterior (copiados sus datos personales).\r\n"
                               "Revise empleador, fechas de alta y baja y condiciones de esta nueva alta."));
    EXPECT_FALSE(QZFICHA(kTra, true, kNewWorker));
    EXPECT_EQ(nameAfter, QStringLiteral("RECIENTE"));
    EXPECT_EQ(townAfter, QStringLiteral("Toledo"));
    EXPECT_EQ(hoursAfter, QStringLiteral("40.00"));
    EXPECT_EQ(registrationAfter.trimmed(), QStringLiteral("-  -"));  // dates stay as they were
    EXPECT_EQ(boxesAfterSecondLeave, 1);
}

TEST_F(WorkerFormTest, ImportedCodesSetTheRadioGroupsAndAreSaved) {
    records::moduleState().siblingImport = [](const QString& table, Values& values, const QString& sibling,
                                              const QString& field, const std::source_location&) {
        EXPECT_EQ(table, QStringLiteral("HTRABAJA"));
        EXPECT_EQ(sibling, QStringLiteral("TRABAJA"));
        EXPECT_EQ(field, QStringLiteral("DniTra"));
        const Dictionary dict = QZDEF(QStringLiteral("HTRABAJA"));
        payroll::setValue(dict, values, QStringLiteral("NombreTra"), QStringLiteral("IMPORTADA"));
        payroll::setValue(dict, values, QStringLiteral("Contrato"), QStringLiteral("T"));
        payroll::setValue(dict, values, QStringLiteral("Jornada"), QStringLiteral("C"));
        payroll::setValue(dict, values, QStringLiteral("Modo"), QStringLiteral("M"));
        payroll::setValue(dict, values, QStringLiteral("Prorrata"), true);
        payroll::setValue(dict, values, QStringLiteral("FamNum"), true);
        payroll::setValue(dict, values, QStringLiteral("Antiguedad"), Date(2026, 1, 1));
        payroll::setValue(dict, values, QStringLiteral("SalarioFij"), Decimal(1234));
        return true;
    };
    bool temporary = false, fullTime = false, monthly = false, monthlyEditOn = false, priceEditOn = true;
    InDialog body([&](kit::Dialog& dialog) {
        kit::DialogDriver personal(page(dialog, 0));
        personal.typeInto(1003, QStringLiteral("Y1234567X"));
        personal.focus(1004);
        temporary = radioOn(page(dialog, 1), 1106);
        fullTime = radioOn(page(dialog, 1), 1109);
        monthly = radioOn(page(dialog, 2), 1111);
        monthlyEditOn = enabled(page(dialog, 2), 1003);
        priceEditOn = enabled(page(dialog, 2), 1005);
        acceptOrLeave(dialog);
    });
    kit::MessageScript script;
    ASSERT_TRUE(QZFICHA(kTra, true, kNewWorker));
    EXPECT_TRUE(temporary && fullTime && monthly && monthlyEditOn);
    EXPECT_FALSE(priceEditOn);
    const uint32_t recno = runtime::Database::require(kTra).recNo();
    EXPECT_EQ(textOf(kTra, recno, "NombreTra").trimmed(), QStringLiteral("IMPORTADA"));
    EXPECT_EQ(textOf(kTra, recno, "Contrato"), QStringLiteral("T"));
    EXPECT_EQ(textOf(kTra, recno, "Jornada"), QStringLiteral("C"));
    EXPECT_EQ(textOf(kTra, recno, "Modo"), QStringLiteral("M"));
    EXPECT_EQ(fieldOf(kTra, recno, "Prorrata"), Value(true));
    EXPECT_EQ(fieldOf(kTra, recno, "FamNum"), Value(true));
    EXPECT_EQ(fieldOf(kTra, recno, "SalarioFij"), Value(Decimal(1234)));
}

TEST_F(WorkerFormTest, OnlyTheFirstImportErrorOfTheRunIsShown) {
    records::moduleState().siblingImport = [](const QString&, Values&, const QString&, const QString&,
                                              const std::source_location&) {
        records::moduleState().ImportError = QStringLiteral("No encuentro c:\\brenzaluna\\TRABAJA.DBF");
        return false;
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        kit::MessageScript script;
        if (run == 0)
            script.info(QStringLiteral("Importacion desde velarno"),
                        QStringLiteral("No encuentro c:\\brenzaluna\\TRABAJA.DBF"));
        InDialog body([&](kit::Dialog& dialog) {
            kit::DialogDriver personal(page(dialog, 0));
            personal.typeInto(1003, QStringLiteral("12345678Z"));
            personal.focus(1004);
            kit::DialogDriver(dialog).click(102);
        });
        EXPECT_FALSE(QZFICHA(kTra, true, kNewWorker));
    }
    EXPECT_TRUE(records::moduleState().ImportErrorShown);
}

TEST_F(WorkerFormTest, CancelAndEscLeaveWithABadDocumentInTheField) {
    for (bool useEsc : {false, true}) {
        SCOPED_TRACE(useEsc ? "Esc" : "Cancel");
        InDialog body([&](kit::Dialog& dialog) {
            kit::DialogDriver personal(page(dialog, 0));
            personal.typeInto(1003, QStringLiteral("12345678"));
            if (useEsc)
                personal.key(Qt::Key_Escape);
            else
                kit::DialogDriver(dialog).click(102);
        });
        kit::MessageScript script;  // no box at all
        EXPECT_FALSE(QZFICHA(kTra, true, kNewWorker));
    }
    EXPECT_EQ(runtime::Database::require(kTra).lastRec(), 0u);
}

TEST_F(WorkerFormTest, ABadDocumentKeepsTheFocusInItsField) {
    int focusAfter = 0;
    QString shown;
    InDialog body([&](kit::Dialog& dialog) {
        kit::DialogDriver personal(page(dialog, 0));
        personal.typeInto(1003, QStringLiteral("12345678a"));
        personal.focus(1004);
        kit::DialogDriver::settle();
        focusAfter = personal.focusedId();
        shown = personal.text(1003);
        kit::DialogDriver(dialog).click(102);
    });
    kit::MessageScript script;
    script.stop(QStringLiteral("Atencion"), QStringLiteral("DNI/NIE incorrecto"));
    EXPECT_FALSE(QZFICHA(kTra, true, kNewWorker));
    EXPECT_EQ(focusAfter, 1003);
    EXPECT_EQ(shown, QStringLiteral("12345678A "));
}

TEST_F(WorkerFormTest, BadSocialSecurityNumbersKeepTheFocus) {
    struct Case {
        const char* table;
        int id;
        const char* typed;
        const char* message;
    };
    for (const Case& c : {Case{"HEMPRESA", 1005, "2812345674", "Incorrecto"},
                          Case{"HTRABAJA", 1005, "28123456784", "Número de afiliación incorrecto"}}) {
        SCOPED_TRACE(c.table);
        int focusAfter = 0;
        InDialog body([&](kit::Dialog& dialog) {
            kit::DialogDriver personal(page(dialog, 0));
            personal.typeInto(c.id, QString::fromLatin1(c.typed));
            personal.focus(1006);
            kit::DialogDriver::settle();
            focusAfter = personal.focusedId();
            kit::DialogDriver(dialog).click(102);
        });
        kit::MessageScript script;
        script.stop(QStringLiteral("Atencion"), QString::fromUtf8(c.message));
        EXPECT_FALSE(QZFICHA(QString::fromLatin1(c.table), true));
        EXPECT_EQ(focusAfter, c.id);
    }
}

}  // namespace
}  // namespace records_tests
