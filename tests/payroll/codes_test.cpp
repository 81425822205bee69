// One-letter codes: validity, the key filter and the check of a worker card
// (the filter on a real edit control is tested with the screens).
#include "PayrollTestSupport.h"

#include "kit/services/KeyCodes.h"
#include "kit/services/MessageScript.h"
#include "payroll/Codes.h"

using namespace payroll;

namespace payroll_tests {
namespace {

// Puts the one-letter rule to the test at three depths: a table of values goes straight to
// QZCODIGO, single key codes go to QZLETRATECLA, and typed keys reach the same kind of filter
// after QZLETRAGET has installed it on a focused control. The last test gives QZCODIGOS a whole
// card, with the expected stop box scripted before the call that shows it.
struct CodeCase {
    Value value;
    const char* field;
    bool valid;
};

class CodeValidity : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeValidity, AcceptsOnlyOneUpperCaseLetterOfTheField) {
    EXPECT_EQ(QZCODIGO(GetParam().value, QString::fromLatin1(GetParam().field)), GetParam().valid);
}

// The answer depends on the field as well as the letter: M is refused for CONTRATO and accepted
// for OTRO. "IT" joins two letters that CONTRATO accepts singly, so its refusal is about length. A
// number and an empty Value are answered with false like any other unsuitable value.
INSTANTIATE_TEST_SUITE_P(Cases, CodeValidity,
                         ::testing::Values(CodeCase{"T", "CONTRATO", true}, CodeCase{"F", "CONTRATO", true},
                                           CodeCase{"t", "CONTRATO", false}, CodeCase{"", "CONTRATO", false},
                                           CodeCase{"IT", "CONTRATO", false},
                                           CodeCase{"M", "CONTRATO", false}, CodeCase{"P", "JORNADA", true},
                                           CodeCase{"I", "JORNADA", false}, CodeCase{"H", "MODO", true},
                                           CodeCase{"M", "OTRO", true}, CodeCase{"C", "OTRO", false},
                                           CodeCase{Value(1), "MODO", false},
                                           CodeCase{Value(), "MODO", false}, CodeCase{" ", "MODO", false}));

TEST(KeyFilter, PassesControlAndNavigationKeysAndTheFieldsLetters) {
    const QString jornada = codeLetters("JORNADA");
    EXPECT_TRUE(QZLETRATECLA('C', jornada));
    EXPECT_TRUE(QZLETRATECLA('p', jornada));  // the character's upper case counts
    EXPECT_FALSE(QZLETRATECLA('X', jornada));
    EXPECT_FALSE(QZLETRATECLA('1', jornada));
    EXPECT_FALSE(QZLETRATECLA(kit::vk::Space, jornada));
    // None of these codes is a letter of the field, yet they must pass or the user could not leave
    // or edit it. The streamed code tells which one failed.
    for (int vk : {kit::vk::F9, kit::vk::F10, kit::vk::Back, kit::vk::Tab, kit::vk::Return, kit::vk::Escape,
                   kit::vk::End, kit::vk::Home, kit::vk::Left, kit::vk::Up, kit::vk::Right, kit::vk::Down,
                   kit::vk::Insert, kit::vk::Delete, 186, 222})
        EXPECT_TRUE(QZLETRATECLA(vk, jornada)) << vk;
}

TEST(WorkerCardCodes, FirstInvalidCodeIsNamed) {
    const Dictionary dict = QZDEF("HTRABAJA");
    Values card = payroll::emptyValues(dict);
    payroll::setValue(dict, card, "Contrato", "I");
    payroll::setValue(dict, card, "Jornada", "C");
    payroll::setValue(dict, card, "Modo", "M");
    kit::MessageScript script;
    EXPECT_TRUE(QZCODIGOS(card, dict));
    payroll::setValue(dict, card, "Jornada", "c");
    // Jornada and Modo are now both wrong, but one box is scripted, for Jornada. Blanking Contrato
    // below makes all three wrong and moves the complaint to Contrato, which shows the order of
    // the check.
    payroll::setValue(dict, card, "Modo", "X");
    script.stop("Trabajadora", "Revise Jornada: use solo las letras mayúsculas indicadas.");
    EXPECT_FALSE(QZCODIGOS(card, dict));
    payroll::setValue(dict, card, "Contrato", " ");
    script.stop("Trabajadora", "Revise Contrato: use solo las letras mayúsculas indicadas.");
    EXPECT_FALSE(QZCODIGOS(card, dict));
}

}  // namespace
}  // namespace payroll_tests
