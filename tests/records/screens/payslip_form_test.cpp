// The payslip form through its real templates: the figures recalculated while
// an input changes, the read-only texts and their "--" rules, the keys derived
// again on saving, and a payslip that cannot be calculated is not opened.
#include "tests/records/screens/RecordsTestSupport.h"

#include "kit/controls/Say.h"
#include "kit/services/MessageScript.h"
#include "records/screens/RecordForm.h"
#include "records/screens/ResourceDialog.h"
#include "runtime/Picture.h"

using namespace records;

namespace records_tests {
namespace {

const QString kNom = QStringLiteral("HNOMINA");

class PayslipFormTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        addOfficialRateTable("2026");
        addRecord(QStringLiteral("HEMPRESA"), {{"NumCliente", "0001"}, {"Nombre", "EMPLEADORA"}});
        addRecord(QStringLiteral("HTRABAJA"), {{"NumTrabaja", "0001"},
                                               {"DniTra", "012345678Z"},
                                               {"NombreTra", "ANA PRUEBA"},
                                               {"Antiguedad", Date(2020, 1, 1)},
                                               {"Contrato", "I"},
                                               {"Jornada", "C"},
                                               {"Modo", "M"},
                                               {"SalarioFij", Decimal(1000)},
                                               {"ClaveTra", "00010001"}});
    }
    uint32_t addPayslip(const char* month) {
        return addRecord(kNom, {{"AnMesNum", Value(QString::fromLatin1(month) + QStringLiteral("0001"))},
                                {"NumTra", "0001"},
                                {"Dni", "012345678Z"},
                                {"Nombre", "ANA PRUEBA"},
                                {"Contrato", "I"},
                                {"Modo", "M"},
                                {"Salario", Decimal(1000)},
                                {"PorIRPF", Decimal(2)},
                                {"ClaveNom", "00010001"},
                                {"AnMes", "199901"}});
    }
};

QString say(kit::Form& form, int id) {
    return kit::Say::of(form, id).text();
}

TEST_F(PayslipFormTest, FiguresFollowTheSalaryTypedAndAreSaved) {
    const uint32_t recno = addPayslip("202603");
    QString opening[4], after[4], totalShown;
    InDialog body([&](kit::Dialog& dialog) {
        kit::Form& quotas = page(dialog, 1);
        opening[0] = say(quotas, 1100);
        opening[1] = say(quotas, 1132);
        opening[2] = say(quotas, 1140);
        opening[3] = say(quotas, 1204);
        kit::DialogDriver main(page(dialog, 0));
        main.typeInto(1007, QStringLiteral("1200"));
        main.focus(1008);
        totalShown = main.text(1010).trimmed();
        kit::Folder::of(dialog, 103).setCurrentPage(1);
        after[0] = say(quotas, 1100);
        after[1] = say(quotas, 1132);
        after[2] = say(quotas, 1140);
        after[3] = say(quotas, 1204);
        acceptOrLeave(dialog);
    });
    kit::MessageScript script;
    ASSERT_TRUE(QZFICHA(kNom, false, QStringLiteral("Nómina de ANA PRUEBA")));
    EXPECT_EQ(opening[0], QStringLiteral("1.000,00"));
    EXPECT_EQ(opening[1], QStringLiteral("82,09"));  // TotTra 62.09 + IRPF 20.00
    EXPECT_EQ(opening[2], QStringLiteral("23,60"));
    EXPECT_EQ(opening[3], QStringLiteral("90,01"));
    EXPECT_EQ(after[0], QStringLiteral("1.200,00"));
    EXPECT_EQ(totalShown, QStringLiteral("1200.00"));
    EXPECT_NE(after[1], opening[1]);
    EXPECT_EQ(fieldOf(kNom, recno, "Salario"), Value(Decimal(1200)));
    EXPECT_EQ(fieldOf(kNom, recno, "TotDev"), Value(Decimal(1200)));
    const Decimal deductions =
        fieldOf(kNom, recno, "TotTra").number() + fieldOf(kNom, recno, "ImpIRPF").number();
    EXPECT_EQ(after[1], runtime::transform(deductions, QStringLiteral("@E 999,999.99")).trimmed());
    EXPECT_EQ(fieldOf(kNom, recno, "ImpIRPF"), Value(Decimal(24)));
    EXPECT_EQ(textOf(kNom, recno, "AnMes"), QStringLiteral("202603"));  // derived again from AnMesNum
    EXPECT_EQ(textOf(kNom, recno, "ClaveNom"), QStringLiteral("00010001"));
}

TEST_F(PayslipFormTest, ARefusedRecalculationPutsThePreviousLetterBack) {
    addPayslip("202603");
    QString caption, name, modeAfter;
    InDialog body([&](kit::Dialog& dialog) {
        caption = dialog.windowTitle();
        name = kit::Say::of(dialog, 902).text();
        kit::DialogDriver main(page(dialog, 0));
        main.typeInto(1005, QStringLiteral("H"));  // by the hour with no hours in the month
        modeAfter = main.text(1005);
        dialog.end(false);
    });
    kit::MessageScript script;
    script.stop(QStringLiteral("Nómina"), QStringLiteral("Con salario por horas indique las horas del mes."));
    EXPECT_FALSE(QZFICHA(kNom, false, QStringLiteral("Nómina de ANA PRUEBA")));
    EXPECT_EQ(caption, QStringLiteral("Nómina de ANA PRUEBA"));
    EXPECT_EQ(name, QStringLiteral("ANA PRUEBA"));
    EXPECT_EQ(modeAfter, QStringLiteral("M"));
}

TEST_F(PayslipFormTest, APayslipThatCannotBeCalculatedIsNotOpened) {
    addPayslip("203001");  // no rate table for 2030
    bool opened = false;
    InDialog body([&](kit::Dialog& dialog) {
        opened = true;
        dialog.end(false);
    });
    QStringList shown;
    {
        kit::MessageScript::setFailureReporter([](const QString&) {});
        kit::MessageScript script;
        EXPECT_FALSE(QZFICHA(kNom, false, QStringLiteral("Nómina de ANA PRUEBA")));
        shown = script.shown();
    }
    kit::MessageScript::setFailureReporter(
        [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    EXPECT_FALSE(opened);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("stop|"))) << shown[0].toStdString();
}

struct TextCase {
    const char* field;
    bool ratesStored;
    bool benefitsDone;
    const char* shown;
};

class PayslipTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PayslipTexts, ShowStoredFiguresOrDashes) {
    const TextCase& c = GetParam();
    const Dictionary dict = QZDEF(kNom);
    Values v = payroll::emptyValues(dict);
    payroll::setValue(dict, v, QStringLiteral("TiposOK"), c.ratesStored);
    payroll::setValue(dict, v, QStringLiteral("BenOK"), c.benefitsDone);
    payroll::setValue(dict, v, QStringLiteral("TipoCC"), dec("23.6"));
    payroll::setValue(dict, v, QStringLiteral("TotTra"), dec("1200.56"));
    payroll::setValue(dict, v, QStringLiteral("ImpIRPF"), dec("34"));
    payroll::setValue(dict, v, QStringLiteral("BenTotal"), dec("90.01"));
    payroll::setValue(dict, v, QStringLiteral("TotDev"), dec("123456.78"));
    EXPECT_EQ(QZNOMDATO(v, dict, QString::fromLatin1(c.field)), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PayslipTexts,
    ::testing::Values(TextCase{"TipoCC", false, true, "--"}, TextCase{"TipoCC", true, false, "23,60"},
                      TextCase{"TipoMEIT", true, true, "0,00"}, TextCase{"BenTotal", true, false, "--"},
                      TextCase{"EmpNeto", true, false, "--"}, TextCase{"BenTotal", false, true, "90,01"},
                      TextCase{"DEDUCIR", false, false, "1.234,56"},
                      TextCase{"TotDev", true, true, "123.456,78"}));

}  // namespace
}  // namespace records_tests
