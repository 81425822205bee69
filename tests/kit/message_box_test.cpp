// The message boxes: the scripted double (order, kind, title, text, answers, unexpected boxes,
// re-entrant boxes) and the real Qt boxes (buttons, default, line breaks, nested loops).
#include "kit/MainWindow.h"
#include "kit/services/MessageBox.h"
#include "kit/services/MessageScript.h"
#include "tests/kit/ModalHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

using kit::BoxKind;
using kit_tests::FailureCollector;

namespace {

// What program code does: a question, then one of two boxes.
void deleteRecord(bool* deleted) {
    if (!kit::MsgYesNo(QStringLiteral("¿Borrar la ficha?\r\nNo se podrá recuperar."),
                       QStringLiteral("Borrar"))) {
        kit::MsgInfo(QStringLiteral("No se ha borrado."), QStringLiteral("Borrar"));
        return;
    }
    *deleted = true;
    kit::MsgStop(QStringLiteral("Borrada."), QStringLiteral("Borrar"));
}

}  // namespace

TEST(MessageScript, AnswersTheBoxesInOrderAndRecordsThem) {
    for (const bool yes : {true, false}) {
        bool deleted = false;
        kit::MessageScript script;
        script.yesNo(QStringLiteral("Borrar"), QStringLiteral("¿Borrar la ficha?\r\nNo se podrá recuperar."),
                     yes);
        if (yes)
            script.stop(QStringLiteral("Borrar"), QStringLiteral("Borrada."));
        else
            script.info(QStringLiteral("Borrar"), QStringLiteral("No se ha borrado."));
        deleteRecord(&deleted);
        EXPECT_EQ(deleted, yes);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.shown().size(), 2);
        EXPECT_TRUE(script.failures().isEmpty());
    }
}

TEST(MessageScript, ReportsEveryMismatch) {
    struct Case {
        const char* name;
        std::function<void(kit::MessageScript&)> expect;
        std::function<void()> show;
        int failures;
        int beeps;
    };
    const QString t = QStringLiteral("Título"), x = QStringLiteral("Texto");
    const Case cases[] = {
        {"matching", [&](auto& s) { s.yesNo(t, x, true); }, [&] { kit::MsgYesNo(x, t); }, 0, 0},
        {"unexpected box", [](auto&) {}, [&] { kit::MsgStop(x, t); }, 1, 0},
        {"other kind", [&](auto& s) { s.stop(t, x); }, [&] { kit::MsgAlert(x, t); }, 1, 0},
        {"other title", [&](auto& s) { s.stop(t, x); }, [&] { kit::MsgStop(x, QStringLiteral("Otro")); }, 1,
         0},
        {"other line break", [&](auto& s) { s.info(t, QStringLiteral("a\r\nb")); },
         [&] { kit::MsgInfo(QStringLiteral("a\nb"), t); }, 1, 0},
        {"never shown", [&](auto& s) { s.info(t, x); }, [] {}, 1, 0},
        {"wait box runs its action", [&](auto& s) { s.wait(t, x); },
         [&] { kit::MsgWait(x, t, [] { kit::MsgBeep(); }); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailureCollector collector;
        {
            kit::MessageScript script;
            c.expect(script);
            c.show();
            EXPECT_EQ(script.beeps(), c.beeps);
        }
        EXPECT_EQ(collector.failures.size(), c.failures) << collector.failures.join('\n').toStdString();
    }
}

TEST(MessageScript, AnUnexpectedQuestionAnswersNo) {
    FailureCollector collector;
    kit::MessageScript script;
    EXPECT_FALSE(kit::MsgYesNo(QStringLiteral("¿Seguir?"), QStringLiteral("QZ")));
    EXPECT_FALSE(kit::ErrorDialog(QStringLiteral("Fallo")));  // "Continuar", never "Salir"
    EXPECT_EQ(collector.failures.size(), 2);
}

TEST(MessageScript, BoxesShownWhileABoxIsOpenAreAnsweredInTurn) {
    // A second event arrives while the first box waits: its own box comes in between.
    kit::MessageScript script;
    script.stop(QStringLiteral("Recálculo automático"), QStringLiteral("Primero"))
        .whileOpen([] { kit::MsgStop(QStringLiteral("Segundo"), QStringLiteral("Trabajadora")); })
        .stop(QStringLiteral("Trabajadora"), QStringLiteral("Segundo"));
    kit::MsgStop(QStringLiteral("Primero"), QStringLiteral("Recálculo automático"));
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown()[0].startsWith("stop|Recálculo automático"));
    EXPECT_TRUE(script.shown()[1].startsWith("stop|Trabajadora"));
}

TEST(RealMessageBox, YesNoHasSiAndNoWithSiAsDefaultAndShowsLineBreaks) {
    struct Case {
        QString click;
        bool answer;
    };
    for (const Case& c : {Case{QStringLiteral("Sí"), true}, Case{QStringLiteral("No"), false}}) {
        kit_tests::BoxClick seen;
        kit_tests::clickOnNextBox(c.click, &seen);
        EXPECT_EQ(kit::MsgYesNo(QStringLiteral("Salir de\r\nla aplicación?"), QStringLiteral("QZ")),
                  c.answer);
        EXPECT_EQ(seen.title, QStringLiteral("QZ"));
        EXPECT_EQ(seen.text, QStringLiteral("Salir de\nla aplicación?"));
        EXPECT_EQ(seen.defaultButton, QStringLiteral("Sí"));
        EXPECT_EQ(seen.buttons.size(), 2);
        EXPECT_TRUE(seen.buttons.contains(QStringLiteral("Sí")) &&
                    seen.buttons.contains(QStringLiteral("No")));
    }
}

TEST(RealMessageBox, OkBoxesHaveAceptarAndWorkInsideANestedLoop) {
    const std::function<void(const QString&, const QString&)> shows[] = {kit::MsgInfo, kit::MsgStop,
                                                                         kit::MsgAlert};
    for (const auto& show : shows) {
        QDialog outer;
        kit_tests::BoxClick seen;
        bool returned = false;
        // Inside the dialog's loop: the box opens over it, and closing it returns to the dialog.
        QTimer::singleShot(0, [&] {
            kit_tests::clickOnNextBox(QStringLiteral("Aceptar"), &seen);
            show(QStringLiteral("Uno\r\nDos"), QStringLiteral("Aviso"));
            returned = true;
            outer.accept();
        });
        outer.exec();
        EXPECT_TRUE(returned);
        EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("Aceptar")});
        EXPECT_EQ(seen.text, QStringLiteral("Uno\nDos"));
        EXPECT_EQ(seen.parent, &outer);  // over the dialog whose loop it interrupts
    }
}

TEST(RealMessageBox, TheWaitBoxIsUpWhileItsActionRuns) {
    QString during;
    kit::MsgWait(QStringLiteral("Imprimiendo\r\nespere"), QStringLiteral("Printing Report"), [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("kitWaitBox") && w->isVisible()) during = w->windowTitle();
    });
    EXPECT_EQ(during, QStringLiteral("Printing Report"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("kitWaitBox")) << "the wait box outlived its action";
}

TEST(RealMessageBox, TheWaitBoxWithACountShowsTheLastCountAndTheTotal) {
    std::vector<int> seen;
    const auto bar = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("kitWaitBox") && w->isVisible())
                if (auto* b = w->findChild<QProgressBar*>(QStringLiteral("kitWaitCount"))) return b;
        return static_cast<QProgressBar*>(nullptr);
    };
    kit::MsgWaitCount(QStringLiteral("Calculando"), QStringLiteral("Nóminas"), 3,
                      [&](const kit::ProgressReport& done) {
                          ASSERT_NE(bar(), nullptr);
                          EXPECT_EQ(bar()->maximum(), 3);
                          seen.push_back(bar()->value());
                          done(3);  // the last item is always shown, however soon it comes
                          seen.push_back(bar()->value());
                      });
    EXPECT_EQ(seen, (std::vector<int>{0, 3}));
    EXPECT_EQ(bar(), nullptr) << "the wait box outlived its action";
}

TEST(RealMessageBox, TheWaitBoxStandsCentredOnTheMainWindowAlsoWhileItIsDisabled) {
    kit::MainWindow window(QStringLiteral("Nodira"));
    auto* panel = new QWidget(window.client());
    window.setGeometry(310, 170, 820, 540);
    window.show();
    QApplication::processEvents();
    for (const bool maintenance : {false, true}) {
        SCOPED_TRACE(maintenance ? "maintenance mode" : "at rest");
        if (maintenance) {
            // As maintenance mode leaves it: the panel hidden, the window disabled and not active.
            panel->hide();
            window.setEnabled(false);
            QApplication::setActiveWindow(nullptr);
        } else {
            QApplication::setActiveWindow(&window);
        }
        QRect box;
        kit::MsgWaitCount(QStringLiteral("Calculando las nóminas de 05/2026"), QStringLiteral("Nóminas"), 10,
                          [&](const kit::ProgressReport&) {
                              for (QWidget* w : QApplication::topLevelWidgets())
                                  if (w->objectName() == QLatin1String("kitWaitBox") && w->isVisible())
                                      box = w->geometry();
                          });
        ASSERT_TRUE(box.isValid());
        const QPoint offCentre = box.center() - window.geometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << ", " << offCentre.y();
    }
}

TEST(MessageScript, AWaitBoxWithACountIsExpectedLikeAWaitBoxAndKeepsTheCounts) {
    FailureCollector collector;
    {
        kit::MessageScript script;
        script.wait(QStringLiteral("Nóminas"), QStringLiteral("Calculando"));
        kit::MsgWaitCount(QStringLiteral("Calculando"), QStringLiteral("Nóminas"), 2,
                          [](const kit::ProgressReport& done) {
                              done(1);
                              done(2);
                          });
        EXPECT_EQ(script.progressReported(), (std::vector<int>{1, 2}));
    }
    EXPECT_TRUE(collector.failures.isEmpty()) << collector.failures.join('\n').toStdString();
}

TEST(MessagesRefusedHere, NoBoxIsShownOrScriptedOnAThreadThatRefusesThem) {
    FailureCollector collector;
    {
        kit::MessageScript script;
        int refused = 0;
        std::thread worker([&] {
            const kit::MessagesRefusedHere guard;
            const auto counts = [&](auto&& call) {
                try {
                    call();
                } catch (const kit::MessageRefused&) {
                    ++refused;
                }
            };
            counts([] { kit::MsgStop(QStringLiteral("texto"), QStringLiteral("Título")); });
            counts([] { kit::MsgAlert(QStringLiteral("texto"), QStringLiteral("Título")); });
            counts([] { kit::MsgInfo(QStringLiteral("texto"), QStringLiteral("Título")); });
            counts([] { kit::MsgYesNo(QStringLiteral("texto"), QStringLiteral("Título")); });
            counts([] { kit::MsgWait(QStringLiteral("texto"), QStringLiteral("Título"), [] {}); });
            counts([] { kit::MsgWaitCount(QStringLiteral("texto"), QStringLiteral("Título"), 1, nullptr); });
            counts([] { kit::MsgBeep(); });
            counts([] { kit::ErrorDialog(QStringLiteral("texto")); });
        });
        worker.join();
        EXPECT_EQ(refused, 8);
        EXPECT_EQ(script.beeps(), 0);
        EXPECT_TRUE(script.shown().isEmpty()) << script.shown().join('\n').toStdString();
        // This thread still shows its boxes.
        script.stop(QStringLiteral("Título"), QStringLiteral("texto"));
        kit::MsgStop(QStringLiteral("texto"), QStringLiteral("Título"));
    }
    EXPECT_TRUE(collector.failures.isEmpty()) << collector.failures.join('\n').toStdString();
}
