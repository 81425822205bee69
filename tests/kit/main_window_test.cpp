// The main window: geometry from the screen, the order of activation, the close query on every
// close, the key handler, the session end, ending with the main window while other windows are
// open, and SIGTERM.
#include "kit/MainWindow.h"
#include "kit/Screen.h"
#include "kit/services/MessageBox.h"
#include "kit/services/MessageScript.h"
#include "tests/kit/ChildScenarios.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kQuestion = QStringLiteral("Salir de la aplicación?");
const QString kTitle = QStringLiteral("QZ");

void askToLeave(kit::MainWindow& window) {
    window.setValid([] { return kit::MsgYesNo(kQuestion, kTitle); });
}

}  // namespace

TEST(MainWindow, GeometryIsTwoThirdsOfTheScreenCentred) {
    struct Case {
        QSize screen;
        QRect outer;
    };
    const Case cases[] = {{{1920, 1080}, {320, 180, 1280, 720}},
                          {{1366, 768}, {228, 128, 910, 512}},
                          {{1024, 768}, {171, 128, 682, 512}}};
    for (const Case& c : cases) EXPECT_EQ(kit::MainWindow::defaultOuterRect(c.screen), c.outer);
}

TEST(MainWindow, ActivationRunsInitThenResizeThenShowsAndLoopsUntilClosed) {
    kit::overrideScreenSize(QSize(1366, 768));
    kit::MainWindow window(QStringLiteral("Nodira"));
    QStringList log;
    QSize sizeSeen;
    QRect outer;
    window.setOnInit([&] {
        log << (window.isVisible() ? "init visible" : "init hidden");
        // A modal dialog opened here comes before the main window.
        QDialog note;
        QTimer::singleShot(0, &note, [&] {
            log << (window.isVisible() ? "note over window" : "note alone");
            note.accept();
        });
        note.exec();
        // Runs in the main loop, once the window is up and framed.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                log << (window.isVisible() ? "loop visible" : "loop hidden");
                outer = window.frameGeometry();
                window.close();
            });
        });
    });
    window.setOnResize([&](int w, int h) {
        log << "resize";
        sizeSeen = QSize(w, h);
    });
    EXPECT_EQ(window.activate(), 0);
    kit::overrideScreenSize(std::nullopt);
    // Fitting the frame to the outer rectangle may resize the client once more after the show.
    log.removeDuplicates();
    EXPECT_EQ(log.join(','), QStringLiteral("init hidden,note alone,resize,loop visible"));
    EXPECT_EQ(outer, QRect(228, 128, 910, 512));
    EXPECT_EQ(sizeSeen, window.client()->size());
    EXPECT_FALSE(window.isVisible());
}

TEST(MainWindow, TheCloseQueryIsAskedOnCloseAndNoKeepsTheWindowOpen) {
    kit::MainWindow window(QStringLiteral("Nodira"));
    askToLeave(window);
    window.show();
    {
        kit::MessageScript script;
        script.yesNo(kTitle, kQuestion, false);
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(script.finished());
    }
    {
        kit::MessageScript script;
        script.yesNo(kTitle, kQuestion, true);
        EXPECT_TRUE(window.close());
        EXPECT_FALSE(window.isVisible());
    }
    window.show();
    {
        kit::MessageScript script;  // removed validation: no question at all
        window.clearValid();
        EXPECT_TRUE(window.close());
    }
}

TEST(MainWindow, ASecondCloseWhileTheQuestionIsOpenAsksNothingMore) {
    kit::MainWindow window(QStringLiteral("Nodira"));
    askToLeave(window);
    window.show();
    kit::MessageScript script;  // one question only: a second one would be an unexpected box
    script.yesNo(kTitle, kQuestion, true).whileOpen([&] {
        window.close();
        EXPECT_FALSE(window.agreeToSessionEnd(true));  // the session end meets the open question
    });
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(script.finished());
}

TEST(MainWindow, ClosingEndsTheLoopEvenFromANestedLoopWithOtherWindowsOpen) {
    kit::MainWindow window(QStringLiteral("Nodira"));
    askToLeave(window);
    QWidget preview;  // another top-level window, like a print preview
    bool dialogReturned = false;
    kit::MessageScript script;
    script.yesNo(kTitle, kQuestion, true);
    QTimer::singleShot(0, [&] {
        preview.show();
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] { window.close(); });
        dialog.exec();  // ended by the main window's end
        dialogReturned = true;
    });
    EXPECT_EQ(window.activate(), 0);
    EXPECT_TRUE(dialogReturned);
    EXPECT_TRUE(preview.isVisible());
}

TEST(MainWindow, SessionEndAsksTheCloseQueryWhenItMay) {
    struct Case {
        bool mayAsk;
        bool yes;
        bool agreed;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, false, true}}) {
        kit::MainWindow window(QStringLiteral("Nodira"));
        askToLeave(window);
        window.show();
        kit::MessageScript script;
        if (c.mayAsk) script.yesNo(kTitle, kQuestion, c.yes);
        EXPECT_EQ(window.agreeToSessionEnd(c.mayAsk), c.agreed);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.isVisible(), !c.agreed);
    }
}

TEST(MainWindow, TheKeyHandlerGetsVirtualKeysTheControlsLeft) {
    kit::MainWindow window(QStringLiteral("Nodira"));
    window.show();
    QList<int> keys;
    window.setKeyHandler([&](int vk) {
        keys << vk;
        return vk == 27;
    });
    QTest::keyClick(window.client(), Qt::Key_Escape);
    QTest::keyClick(window.client(), Qt::Key_B);
    EXPECT_EQ(keys, (QList<int>{27, 66}));
    window.setKeyHandler({});
    QTest::keyClick(window.client(), Qt::Key_Escape);
    EXPECT_EQ(keys.size(), 2);
}

TEST(MainWindow, SigtermEndsTheRunCleanly) {
    struct Case {
        const char* scenario;  // where SIGTERM finds the program
        const char* output;
    };
    const Case cases[] = {
        {"sigterm", "loop ended 0"},                            // the exit question is open
        {"sigterm-init", "note closed\nloop ended 0 shown 0"},  // today's note, before the first show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        QTemporaryDir folder;
        QProcess child;
        kit_tests::startChild(child, QString::fromLatin1(c.scenario), folder.path(),
                              {QStringLiteral("XDG_RUNTIME_DIR=") + folder.path()});
        ASSERT_TRUE(child.waitForReadyRead(60000));
        ASSERT_EQ(child.readLine().trimmed(), "running");
        child.terminate();  // SIGTERM
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_TRUE(child.readAllStandardOutput().contains(c.output));
    }
}
