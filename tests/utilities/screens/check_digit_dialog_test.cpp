// The check-digit calculator on its real template: each result shows as the field that completes
// it is left, and the dialog traces its steps to "qz_dialogos.log".
#include "tests/utilities/screens/UtilitiesScreensSupport.h"

#include <QDir>
#include <QFile>

#include <vector>

#include "kit/DialogDriver.h"
#include "kit/services/MessageScript.h"
#include "utilities/screens/CheckDigitDialog.h"

using namespace utilities;

namespace utilities_tests {
namespace {

class CheckDigitDialogTest : public UtilitiesScreensTest {
protected:
    QStringList traceLines() const {
        QFile log(QDir(workFolder()).filePath(QStringLiteral("qz_dialogos.log")));
        if (!log.open(QIODevice::ReadOnly)) return {};
        QStringList texts;
        for (const QString& line :
             QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts << line.mid(20);  // after "dd-mm-yyyy hh:mm:ss "
        return texts;
    }
};

struct Typed {
    int id;
    const char* text;
};
struct Shown {
    int id;
    const char* text;
};

TEST_F(CheckDigitDialogTest, ResultsShowAsTheFieldIsLeft) {
    struct Case {
        const char* what;
        std::vector<Typed> typed;  // in order; the focus then leaves the last field
        std::vector<Shown> shown;
    };
    const Case cases[] = {
        {"DNI", {{301, "12345678"}}, {{201, "Z"}}},
        {"DNI with its letter", {{301, "12345678Z"}}, {{201, "Z"}}},
        {"NIE", {{301, "x1234567"}}, {{201, "L"}}},
        {"NIE after blanks", {{301, "  X1234567"}}, {{201, "L"}}},
        {"blank document", {{301, ""}}, {{201, "T"}}},
        {"K document", {{301, "K1234567"}}, {{201, "T"}}},
        {"NAF of 8 digits", {{302, "28"}, {303, "12345678"}}, {{202, "40"}}},
        {"NAF of 7 digits", {{302, "28"}, {303, "1234567"}}, {{202, "42"}}},
        {"NAF with a leading zero", {{302, "28"}, {303, "01234567"}}, {{202, "42"}}},
        {"CCC of 7 digits", {{304, "28"}, {305, "1234567"}}, {{203, "42"}}},
        {"CCC of 6 digits", {{304, "28"}, {305, "123456"}}, {{203, "52"}}},
        {"CCC with a leading zero", {{304, "28"}, {305, "0123456"}}, {{203, "52"}}},
        {"two dates", {{306, "01012026"}, {307, "31012026"}}, {{308, "31"}}},
        {"two dates the other way", {{306, "31012026"}, {307, "01012026"}}, {{308, "31"}}},
        {"a date and days", {{306, "01012026"}, {308, "31"}}, {{307, "31-01-2026"}, {308, "31"}}},
        {"bank account",
         {{310, "2100"}, {311, "0418"}, {313, "0200051332"}},
         {{312, "45"},
          {320, "ES91"},
          {321, "2100"},
          {322, "0418"},
          {323, "4502"},
          {324, "0005"},
          {325, "1332"}}},
        {"another account", {{310, "1234"}, {311, "1234"}, {313, "1234567890"}}, {{312, "16"}}},
        {"bank code of 3 digits",
         {{310, "210"}, {311, "0418"}, {313, "0200051332"}},
         {{312, "15"}, {320, ""}, {321, ""}, {322, ""}, {323, ""}, {324, ""}, {325, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onDialog(QStringLiteral("OTROSCAL"), [&](kit::Dialog& dialog) {
            kit::DialogDriver driver(dialog);
            for (const Typed& t : c.typed) driver.typeInto(t.id, QString::fromUtf8(t.text));
            driver.focus(c.typed.back().id == 301 ? 302 : 301);
            for (const Shown& s : c.shown) EXPECT_EQ(driver.text(s.id).trimmed(), s.text) << s.id;
            dialog.end();
        });
        QZCALCOTROSCAL(nullptr);
    }
}

TEST_F(CheckDigitDialogTest, TheIbanKeepsWhatItShowedForAnIncompleteAccount) {
    onDialog(QStringLiteral("OTROSCAL"), [](kit::Dialog& dialog) {
        kit::DialogDriver driver(dialog);
        driver.typeInto(310, QStringLiteral("2100"));
        driver.typeInto(311, QStringLiteral("0418"));
        driver.typeInto(313, QStringLiteral("0200051332"));
        driver.typeInto(310, QStringLiteral("210"));
        driver.typeInto(313, QStringLiteral("0200051332"));
        driver.focus(301);
        EXPECT_EQ(driver.text(312), QStringLiteral("15"));  // the control digits follow the new code
        EXPECT_EQ(driver.text(320), QStringLiteral("ES91"));
        EXPECT_EQ(driver.text(323), QStringLiteral("4502"));
        const QPalette label = driver.widget(312)->palette();
        EXPECT_EQ(label.color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(label.color(QPalette::Window), QColor(255, 255, 0));
        EXPECT_TRUE(driver.widget(312)->font().bold());
        EXPECT_EQ(driver.widget(308)->palette().color(QPalette::Base), QColor(255, 255, 0));
        dialog.end();
    });
    QZCALCOTROSCAL(nullptr);
}

TEST_F(CheckDigitDialogTest, TheDialogTracesItsSteps) {
    onDialog(QStringLiteral("OTROSCAL"), [this](kit::Dialog& dialog) {
        EXPECT_EQ(traceLines(),
                  (QStringList{"OtrosCal: construir", "OtrosCal: activar", "OtrosCal: iniciado"}));
        EXPECT_FALSE(dialog.windowIcon().isNull());
        dialog.end();
    });
    QZCALCOTROSCAL(nullptr);
    EXPECT_EQ(traceLines(), (QStringList{"OtrosCal: construir", "OtrosCal: activar", "OtrosCal: iniciado",
                                         "OtrosCal: cerrado"}));
}

TEST_F(CheckDigitDialogTest, WithoutTheTemplateTheTraceEndsAtActivar) {
    kit::ResourceLibrary::unload();
    kit::MessageScript script;
    script.stop("Calculadora", "No se encuentra el recurso OTROSCAL en QZ.DLL.");
    QZCALCOTROSCAL(nullptr);
    EXPECT_EQ(traceLines(), (QStringList{"OtrosCal: construir", "OtrosCal: activar"}));
}

}  // namespace
}  // namespace utilities_tests
