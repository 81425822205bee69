// The interaction services without a screen: what nothing answers is a reported failure with the
// safe answer, never a wait; the scripted doubles answer and record; the temporary folder can be
// moved for a test.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "kit/services/Choosers.h"
#include "kit/services/HandOff.h"
#include "kit/services/MessageBox.h"
#include "kit/services/MessageScript.h"
#include "kit/services/TempFolder.h"

namespace {

// Collects the failures the services report instead of failing the test.
class ReportedFailures {
public:
    ReportedFailures() {
        kit::MessageScript::setFailureReporter([this](const QString& message) { messages << message; });
    }
    ~ReportedFailures() {
        kit::MessageScript::setFailureReporter(
            [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    QStringList messages;
};

TEST(InteractionServices, WithoutAScreenEveryRequestIsAReportedFailureWithTheSafeAnswer) {
    ReportedFailures failures;
    EXPECT_FALSE(kit::MsgYesNo("¿Borrar?", "Borrar"));
    kit::MsgStop("Parado", "Error");
    bool ran = false;
    kit::MsgWait("Espere", "Copia", [&] { ran = true; });
    EXPECT_TRUE(ran);  // the work is done all the same, only nothing is shown
    EXPECT_FALSE(kit::ErrorDialog("fallo"));
    EXPECT_FALSE(kit::ChooseFolder("Carpeta", "/").has_value());
    EXPECT_FALSE(kit::openLocalFile("/tmp/x.pdf"));
    EXPECT_FALSE(kit::hasDefaultApplication("application/pdf"));
    kit::MsgBeep();  // a beep without a screen is nothing to report
    ASSERT_EQ(failures.messages.size(), 6);
    EXPECT_EQ(failures.messages[0], "no screen for the box yesno|Borrar|¿Borrar?");
    EXPECT_EQ(failures.messages[4], "no screen for the chooser: Carpeta");
    EXPECT_EQ(failures.messages[5], "no desktop for the hand-off of /tmp/x.pdf");
}

TEST(InteractionServices, TheScriptsAnswerAndRecordInsteadOfTheScreen) {
    kit::MessageScript script;
    script.yesNo("Borrar", "¿Borrar?", true).wait("Copia", "Espere");
    EXPECT_TRUE(kit::MsgYesNo("¿Borrar?", "Borrar"));
    kit::MsgWaitCount("Espere", "Copia", 3, [](const kit::ProgressReport& report) {
        for (int done = 1; done <= 3; ++done) report(done);
    });
    EXPECT_EQ(script.progressReported(), (std::vector<int>{1, 2, 3}));

    kit::ChooserScript choosers;
    choosers.answer(QStringLiteral("/datos")).answer(std::nullopt);
    EXPECT_EQ(kit::ChooseFolder("Carpeta", "/"), std::optional<QString>("/datos"));
    EXPECT_FALSE(kit::ChooseSaveFile("Guardar", "PDF (*.pdf)|*.pdf|", "/").has_value());
    ASSERT_EQ(choosers.requests().size(), 2u);
    EXPECT_EQ(choosers.requests()[1].kind, kit::ChooserKind::SaveFile);

    kit::HandOffScript handOff;
    handOff.registerApplication("application/pdf").answer(false);
    EXPECT_TRUE(kit::hasDefaultApplication("application/pdf"));
    EXPECT_FALSE(kit::hasDefaultApplication("application/msword"));
    EXPECT_FALSE(kit::openLocalFile("/tmp/a.pdf"));         // the queued answer
    EXPECT_TRUE(kit::openAddress("https://example.org/"));  // none queued: opened
    EXPECT_EQ(handOff.targets(), (QStringList{"/tmp/a.pdf", "https://example.org/"}));
    EXPECT_EQ(handOff.requests()[1].kind, kit::HandOffKind::OpenAddress);
}

TEST(InteractionServices, TheTemporaryFolderCanBeMovedForAScopeAndComesBack) {
    const QString usual = kit::privateTempFolder();
    QTemporaryDir a, b;
    {
        kit::TempFolderOverride first(a.path());
        EXPECT_EQ(kit::privateTempFolder(), a.path());
        {
            kit::TempFolderOverride second(b.path());
            EXPECT_EQ(kit::privateTempFolder(), b.path());
        }
        EXPECT_EQ(kit::privateTempFolder(), a.path());
    }
    EXPECT_EQ(kit::privateTempFolder(), usual);
}

}  // namespace
