// The interaction services without a screen: what nothing answers is a reported failure with the
// safe answer, never a wait; the scripted doubles answer and record; the temporary folder can be
// moved for a test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "kit/services/Choosers.h"
#include "kit/services/Clipboard.h"
#include "kit/services/HandOff.h"
#include "kit/services/MessageBox.h"
#include "kit/services/MessageScript.h"
#include "kit/services/OfficeConversion.h"
#include "kit/services/TempFolder.h"
#include "tests/kit/services/FailureCollector.h"

namespace {

TEST(InteractionServices, WithoutAScreenEveryRequestIsAReportedFailureWithTheSafeAnswer) {
    kit_tests::FailureCollector collector;
    EXPECT_FALSE(kit::MsgYesNo("¿Borrar?", "Borrar"));
    kit::MsgStop("Parado", "Error");
    bool ran = false;
    kit::MsgWait("Espere", "Copia", [&] { ran = true; });
    EXPECT_TRUE(ran);  // the work is done all the same, only nothing is shown
    EXPECT_FALSE(kit::ErrorDialog("fallo"));
    EXPECT_FALSE(kit::ChooseFolder("Carpeta", "/").has_value());
    EXPECT_FALSE(kit::openLocalFile("/tmp/x.pdf"));
    EXPECT_FALSE(kit::hasDefaultApplication("application/pdf"));
    EXPECT_FALSE(kit::startDetached("xdg-email", {"--subject", "S"}));
    EXPECT_FALSE(kit::setClipboardFiles({"/tmp/x.pdf"}));
    kit::MsgBeep();  // a beep without a screen is nothing to report
    ASSERT_EQ(collector.failures.size(), 8);
    EXPECT_EQ(collector.failures[6], "no desktop for the hand-off of xdg-email");
    EXPECT_EQ(collector.failures[7], "no clipboard for /tmp/x.pdf");
    EXPECT_EQ(collector.failures[0], "no screen for the box yesno|Borrar|¿Borrar?");
    EXPECT_EQ(collector.failures[4], "no screen for the chooser: Carpeta");
    EXPECT_EQ(collector.failures[5], "no desktop for the hand-off of /tmp/x.pdf");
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

    // A detached start is recorded with its arguments as a list.
    EXPECT_TRUE(kit::startDetached(
        "xdg-email", {"--subject", "Recibo de salarios - A; rm -rf ~", "--attach", "/t/a b.pdf"}));
    EXPECT_EQ(
        handOff.requests()[2],
        (kit::HandOffRequest{kit::HandOffKind::StartDetached,
                             "xdg-email",
                             {"--subject", "Recibo de salarios - A; rm -rf ~", "--attach", "/t/a b.pdf"}}));

    kit::ClipboardScript clipboard;
    clipboard.answer(false);
    EXPECT_FALSE(kit::setClipboardFiles({"/t/a.pdf"}));
    EXPECT_TRUE(kit::setClipboardFiles({"/t/b.pdf", "/t/c.pdf"}));
    EXPECT_EQ(clipboard.requests(), (std::vector<QStringList>{{"/t/a.pdf"}, {"/t/b.pdf", "/t/c.pdf"}}));
}

// The office suite's conversion with a stand-in program: its arguments (a private profile, headless,
// the format, the output folder, the file) and the answers for its failures.
TEST(OfficeConversion, ArgumentsAsAListAndEveryFailureAnEmptyAnswer) {
    QTemporaryDir dir;
    kit::TempFolderOverride temp(dir.filePath("tmp"));
    QDir().mkpath(dir.filePath("tmp"));
    const QString source = dir.filePath("entrada con blancos.docx");
    QFile(source).open(QIODevice::WriteOnly);
    const QString fake = dir.filePath("soffice");
    const auto script = [&](const QByteArray& body) {
        QFile file(fake);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // Writes its arguments one per line, and the output file LibreOffice would write.
    script(
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
        "printf x > \"$8/entrada con blancos.doc\"\n");
    {
        const kit::OfficeProgramOverride office(fake, 5000);
        EXPECT_EQ(kit::officeProgram(), fake);
        EXPECT_EQ(kit::convertWithOffice(source, "doc", dir.path()), dir.filePath("entrada con blancos.doc"));
        QFile args(dir.filePath("args"));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines, (QStringList{"-env:UserInstallation=file://" + dir.filePath("tmp/office-profile"),
                                      "--headless", "--norestore", "--nologo", "--convert-to", "doc",
                                      "--outdir", dir.path(), source}));
        EXPECT_EQ(QFileInfo(dir.filePath("tmp/office-profile")).permissions() & 0x0077, 0);
        script("exit 1\n");
        EXPECT_EQ(kit::convertWithOffice(source, "doc", dir.path()), QString());
        EXPECT_FALSE(QFile::exists(dir.filePath("entrada con blancos.doc")));  // no old output taken for new
        script("exit 0\n");
        EXPECT_EQ(kit::convertWithOffice(source, "doc", dir.path()), QString());
    }
    {
        script("exec sleep 30\n");
        const kit::OfficeProgramOverride slow(fake, 300);
        EXPECT_EQ(kit::convertWithOffice(source, "doc", dir.path()), QString());
    }
    const kit::OfficeProgramOverride missing(QString{});
    EXPECT_EQ(kit::convertWithOffice(source, "doc", dir.path()), QString());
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
