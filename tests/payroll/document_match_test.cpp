// The card's document and the payslip's agree when they are the same text
// with blanks around and letter case ignored; any other text is refused.
#include "PayrollTestSupport.h"

#include "kit/services/MessageScript.h"
#include "payroll/PayslipCalc.h"

using namespace payroll;

namespace payroll_tests {
namespace {

class DocumentMatchTest : public DataFolderTest {};

TEST_F(DocumentMatchTest, SameDocumentWhateverBlanksAndCase) {
    addRateTable("2026");
    addWorker("0001", {{"DniTra", "12345678z"}});
    const struct {
        const char* payslipDni;
        bool accepted;
    } cases[] = {
        {"12345678z", true}, {"12345678Z", true},  {" 12345678Z", true},  {"12345678z ", true},
        {"12345678", false}, {"12345678Y", false}, {"1234 5678Z", false}, {"", false},
    };
    for (const auto& c : cases) {
        Values v = payslipFor("202603", "0001", {{"Dni", c.payslipDni}});
        kit::MessageScript script;
        if (!c.accepted)
            script.stop("Nómina", "El documento de la ficha no coincide con la nómina. No se calcula.");
        EXPECT_EQ(QZCALCULA(v), c.accepted) << "payslip document '" << c.payslipDni << "'";
    }
}

}  // namespace
}  // namespace payroll_tests
