// The main menu, the table look, the button factory, the help with its 500 ms
// rule and the about box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "kit/Dialog.h"
#include "kit/Form.h"
#include "kit/KeyBindings.h"
#include "kit/ResourceLibrary.h"
#include "kit/controls/Button.h"
#include "kit/services/HandOff.h"
#include "kit/services/MessageScript.h"
#include "printing/PreviewGuard.h"
#include "records/screens/Buttons.h"
#include "records/screens/TableLook.h"
#include "runtime/Clock.h"
#include "shell/About.h"
#include "shell/Help.h"
#include "shell/MainMenu.h"
#include "shell/Nodira.h"
#include "shell/PanelActions.h"
#include "shell/PanelCommands.h"
#include "shell/StartupSteps.h"
#include "tests/shell/ScriptedShell.h"
#include "tests/support/FakeOpener.h"

using namespace records;
using namespace shell;

namespace {

// The lists, the sibling folder, the index rebuild, the backup and the restore
// each note their name in `reached` when the menu calls them.
void noteListAndFileCommands(test_support::ScriptedPanelCommands& commands, QStringList& reached) {
    commands.on.workersList = [&reached] { reached << "workers"; };
    commands.on.ratesList = [&reached] { reached << "rates"; };
    commands.on.siblingFolder = [&reached] { reached << "sibling"; };
    commands.on.reindex = [&reached] { reached << "reindex"; };
    commands.on.backup = [&reached] { reached << "backup"; };
    commands.on.restore = [&reached] { reached << "restore"; };
}

TEST(TableLook, EachTableHasItsColourAndTitlesWhateverTheCase) {
    const struct {
        const char* table;
        QColor colour;
        const char* newTitle;
        const char* editTitle;
    } cases[] = {
        {"HEMPRESA", {31, 78, 140}, "Alta de empleador", "Ficha del empleador"},
        {"htrabaja", {46, 125, 50}, "Alta de trabajadora", "Ficha de la trabajadora"},
        {"HNomina", {170, 35, 35}, "Nueva nómina", "Nómina"},
        {"HTABLAS", {130, 40, 140}, "Nueva tabla", "Tabla por año"},
        {"XYZ", {130, 40, 140}, "Nueva tabla", "Tabla por año"},
    };
    for (const auto& c : cases) {
        const TableLook look = QZCFG(c.table);
        EXPECT_EQ(look.colour, c.colour) << c.table;
        EXPECT_EQ(look.newTitle, QString::fromUtf8(c.newTitle)) << c.table;
        EXPECT_EQ(look.editTitle, QString::fromUtf8(c.editTitle)) << c.table;
    }
}

class WithLibrary : public ::testing::Test {
protected:
    void load() {
        shell::moduleState().ResourceLibrary = kit::ResourceLibrary::load(NODIRA_BINARY_DIR "/QZ.DLL");
        ASSERT_NE(shell::moduleState().ResourceLibrary, 0u);
    }
    void TearDown() override {
        kit::ResourceLibrary::unload();
        shell::moduleState().ResourceLibrary = 0;
    }
};

TEST_F(WithLibrary, AButtonWithoutItsBitmapIsATextButtonAndOnlyThatOne) {
    QWidget parent;
    kit::Form form("TEST", &parent);
    int pressed = 0;
    EXPECT_FALSE(QZRES("NUEVO"));  // no library yet
    kit::Button& plain = QZBOTON(form, 10, 20, 94, 28, "Nueva", "NUEVO", [&] { ++pressed; });
    EXPECT_EQ(plain.caption(), "Nueva");
    // The factory takes row before column, so 10, 20 becomes x 20 and y 10 in the rectangle.
    EXPECT_EQ(plain.widget()->geometry(), QRect(20, 10, 94, 28));
    load();
    EXPECT_TRUE(QZRES("NUEVO"));
    EXPECT_FALSE(QZRES(""));
    EXPECT_FALSE(QZRES("NO_EXISTE"));
    kit::Button& image = QZBOTON(form, 10, 120, 94, 28, "Nueva", "NUEVO", [&] { ++pressed; });
    // The library is loaded now but lacks this bitmap. Only this button falls back to text, while
    // the one before it keeps its image.
    kit::Button& missing = QZBOTON(form, 10, 220, 94, 28, "Otra", "NO_EXISTE", [&] { ++pressed; });
    // A button with an image gets a blank before its caption. The text buttons keep the caption
    // exactly as given.
    EXPECT_EQ(image.caption(), " Nueva");
    EXPECT_FALSE(image.button()->icon().isNull());
    EXPECT_EQ(missing.caption(), "Otra");
    EXPECT_TRUE(missing.button()->icon().isNull());
    // Each button must run its action once, with or without an image, which makes three.
    for (kit::Button* b : {&plain, &image, &missing}) b->button()->click();
    EXPECT_EQ(pressed, 3);
}

struct MenuItem {
    QString menu;
    QString caption;
    bool hasIcon;
    QAction* action;
};

std::vector<MenuItem> itemsOf(QMenuBar* bar) {
    std::vector<MenuItem> items;
    for (QAction* popup : bar->actions())
        for (QAction* item : popup->menu()->actions())
            items.push_back(
                {popup->text(), item->isSeparator() ? "-" : item->text(), !item->icon().isNull(), item});
    return items;
}

TEST_F(WithLibrary, TheMenuHasItsItemsInOrderWithImagesOnlyFromTheLibrary) {
    const QStringList expected = {"&Datos de...|&Trabajadoras (lista completa)",
                                  "&Datos de...|-",
                                  "&Datos de...|Tablas por &año (tramos, tipos, SMI)",
                                  "&Datos de...|-",
                                  "&Datos de...|&Ruta de los datos de velarno...",
                                  "&Datos de...|-",
                                  "&Datos de...|&Regenerar todos los índices...",
                                  "&Datos de...|&Copia de seguridad (zip)...",
                                  "&Datos de...|&Restaurar copia de seguridad...",
                                  "&Datos de...|-",
                                  "&Datos de...|&Salir",
                                  "&?|&Ayuda - F1",
                                  "&?|Calculadora - F9",
                                  "&?|Agenda y Notas - F10",
                                  "&?|-",
                                  "&?|&Acerca de..."};
    for (bool library : {false, true}) {
        if (library) load();
        std::unique_ptr<QMenuBar> bar(QZMENU());
        QStringList seen;
        for (const MenuItem& item : itemsOf(bar.get())) {
            seen << item.menu + "|" + item.caption;
            if (item.caption != "-") {
                EXPECT_EQ(item.hasIcon, library) << item.caption.toStdString();
                EXPECT_TRUE(item.action->isEnabled());
                EXPECT_FALSE(item.action->isChecked());
            }
        }
        EXPECT_EQ(seen, expected);
    }
}

TEST(MainMenu, ItemsReachTheirActionsAndTheToolsOpenOnce) {
    test_support::ScriptedPanelCommands commands;
    test_support::ScriptedStartupSteps steps;
    QStringList reached;
    noteListAndFileCommands(commands, reached);
    int calculators = 0;
    steps.on.calculator = [&] { ++calculators; };
    std::unique_ptr<QMenuBar> bar(QZMENU());
    for (const MenuItem& item : itemsOf(bar.get()))
        if (item.menu == "&Datos de..." && item.caption != "-" && item.caption != "&Salir")
            item.action->trigger();
    EXPECT_EQ(reached, (QStringList{"workers", "rates", "sibling", "reindex", "backup", "restore"}));

    auto trigger = [&](const QString& caption) {
        for (const MenuItem& item : itemsOf(bar.get()))
            if (item.caption == caption) item.action->trigger();
    };
    trigger("Calculadora - F9");
    EXPECT_EQ(calculators, 1);
    shell::moduleState().CalculatorOpen = true;  // the calculator is open: the item does nothing
    trigger("Calculadora - F9");
    shell::moduleState().CalculatorOpen = false;
    EXPECT_EQ(calculators, 1);
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        overrideHelpFolder(dir_.path());
        runtime::Clock::setFixedTick(100000);
        shell::moduleState().LastHelpTick = -1000;
    }
    void TearDown() override {
        overrideHelpFolder({});
        runtime::Clock::reset();
        shell::moduleState().LastHelpTick = -1000;
    }
    void writePage() {
        QDir(dir_.path()).mkpath("ayuda");
        QFile page(dir_.path() + "/ayuda/index.html");
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
    }
    // The files handed to the desktop, in order.
    QStringList opened() const { return handOff_.targets(); }

    QTemporaryDir dir_;
    kit::HandOffScript handOff_;
};

TEST_F(HelpTest, RequestsWithin500MsAreIgnoredAndTheTickWrapIsServed) {
    writePage();
    QZAYUDA();  // the first of the run
    EXPECT_EQ(opened(), QStringList{dir_.path() + "/ayuda/index.html"});
    runtime::Clock::advanceMs(300);
    HELPTOPIC("x");
    EXPECT_EQ(opened().size(), 1);
    runtime::Clock::advanceMs(300);  // 600 ms after the first
    HELPPOPUP("x", 7);
    EXPECT_EQ(opened().size(), 2);
    runtime::Clock::advanceMs(499);
    HELPINDEX();
    EXPECT_EQ(opened().size(), 2);
    runtime::Clock::advanceMs(1);
    HELPINDEX();
    EXPECT_EQ(opened().size(), 3);
    // After the counter wraps the difference is negative: served.
    shell::moduleState().LastHelpTick = 0xFFFFFF00;
    runtime::Clock::setFixedTick(0x40);
    QZAYUDA();
    EXPECT_EQ(opened().size(), 4);
}

TEST_F(HelpTest, AMissingPageOrAFailedHandOffIsSaid) {
    {
        kit::MessageScript script;
        script.stop("Ayuda de QZ",
                    "No se encuentra ayuda\\index.html junto a NODIRA.exe.\r\n"
                    "Extraiga la carpeta ayuda del ZIP en: " +
                        dir_.path() + "/");
        QZAYUDA();
    }
    EXPECT_TRUE(opened().isEmpty());
    writePage();
    handOff_.answer(false);  // the desktop cannot open the page
    runtime::Clock::advanceMs(1000);
    {
        kit::MessageScript script;
        script.stop("Ayuda de QZ",
                    "Windows no ha podido abrir el navegador.\r\n"
                    "Abra ayuda\\index.html directamente desde la carpeta de QZ.");
        QZAYUDA();
    }
    EXPECT_EQ(opened().size(), 1);
}

// F1 as a user without a program for HTML meets it: the desktop's opener is run and says no.
TEST(HelpOnTheDesktop, F1WithNoProgramForThePageSaysSoInTheStopBox) {
    QTemporaryDir dir;
    overrideHelpFolder(dir.path());
    runtime::Clock::setFixedTick(100000);
    shell::moduleState().LastHelpTick = -1000;
    QDir(dir.path()).mkpath("ayuda");
    QFile page(dir.path() + "/ayuda/index.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    installHelpHooks();
    test_support::FakeOpener opener("echo 'xdg-open: no method available' >&2; exit 3");
    {
        kit::MessageScript script;
        script.stop("Ayuda de QZ",
                    "Windows no ha podido abrir el navegador.\r\n"
                    "Abra ayuda\\index.html directamente desde la carpeta de QZ.");
        QWidget window;
        window.show();
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, Qt::Key_F1);
    }
    EXPECT_EQ(opener.arguments(), QStringList{dir.path() + "/ayuda/index.html"});
    kit::setHelpHook({});
    overrideHelpFolder({});
    runtime::Clock::reset();
    shell::moduleState().LastHelpTick = -1000;
}

TEST_F(HelpTest, TheHelpIsLookedForBesideTheProgramNotInTheWorkingFolder) {
    overrideHelpFolder({});
    EXPECT_EQ(helpFolder(), QCoreApplication::applicationDirPath());
    QTemporaryDir elsewhere;
    const QString old = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    QDir().mkpath("ayuda");
    QFile("ayuda/index.html").open(QIODevice::WriteOnly);
    const bool besideProgram = QFile::exists(QCoreApplication::applicationDirPath() + "/ayuda/index.html");
    if (besideProgram) {
        QZAYUDA();
        EXPECT_EQ(opened(), QStringList{QCoreApplication::applicationDirPath() + "/ayuda/index.html"});
    } else {
        kit::MessageScript script;
        script.stop("Ayuda de QZ",
                    "No se encuentra ayuda\\index.html junto a NODIRA.exe.\r\n"
                    "Extraiga la carpeta ayuda del ZIP en: " +
                        QCoreApplication::applicationDirPath() + "/");
        QZAYUDA();
    }
    QDir::setCurrent(old);
}

TEST_F(HelpTest, F1InsideAModalDialogOpensTheHelpAndTheDialogStaysOpen) {
    writePage();
    installHelpHooks();
    bool stillOpen = false;
    const kit::Dialog::Hook previous = kit::Dialog::setHook([&](kit::Dialog& dialog) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &press);
        stillOpen = dialog.isVisible();
        dialog.end();
    });
    kit::DialogPtr dialog = kit::Dialog::inCode("Ficha", QSize(200, 100));
    dialog->run();
    kit::Dialog::setHook(previous);
    kit::setHelpHook({});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(opened().size(), 1);
}

TEST(About, ShowsTheTitleCentredAndEscClosesIt) {
    QString title, firstLine;
    QSize size;
    bool closedByEsc = false;
    const kit::Dialog::Hook previous = kit::Dialog::setHook([&](kit::Dialog& dialog) {
        title = dialog.windowTitle();
        size = dialog.size();
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty()) {
                // Each non-empty label overwrites the text, so the one compared with AppTitle is
                // the last visited.
                firstLine = label->text();
                EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
            }
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &esc);
        closedByEsc = !dialog.isVisible();
        // If Esc did not close the dialog it is ended here, so that the test fails on closedByEsc
        // and does not hang.
        if (!closedByEsc) dialog.end();
    });
    QZACERCA();
    kit::Dialog::setHook(previous);
    EXPECT_EQ(title, "Acerca de");
    EXPECT_EQ(size, QSize(380, 150));
    EXPECT_EQ(firstLine, AppTitle);
    EXPECT_TRUE(closedByEsc);
}

}  // namespace

// A document waiting under its preview holds its tables and windows: the menu's commands that
// would close or reopen them (the lists, the index rebuild, the backup, the restore) and the new
// payslips of a month wait until the preview is closed.
TEST(MainMenu, CommandsThatReopenTheTablesWaitForAnOpenPreview) {
    test_support::ScriptedPanelCommands commands;
    QStringList reached;
    noteListAndFileCommands(commands, reached);
    commands.on.monthPrompt = [&](const QString&, const QString&) {
        reached << "month";
        return std::optional<payroll::MonthChoice>();
    };
    std::unique_ptr<QMenuBar> bar(QZMENU());
    {
        const printing::OpenPreviewScope preview;
        kit::MessageScript script;
        for (const char* title : {"Datos de Trabajadoras", "Tablas por año", "Regenerar índices",
                                  "Copia de seguridad", "Restaurar"})
            script.info(QString::fromUtf8(title), QStringLiteral("Cierre antes la vista previa."));
        script.info(QStringLiteral("Nóminas"), QStringLiteral("Cierre antes la vista previa."));
        for (const MenuItem& item : itemsOf(bar.get()))
            if (item.menu == "&Datos de..." && item.caption != "-" && item.caption != "&Salir")
                item.action->trigger();
        EXPECT_FALSE(shell::QZPRNOMNUEVA());
    }
    EXPECT_EQ(reached, QStringList{"sibling"});  // the sibling folder's path touches no open table
    reached.clear();
    for (const MenuItem& item : itemsOf(bar.get()))
        if (item.menu == "&Datos de..." && item.caption != "-" && item.caption != "&Salir")
            item.action->trigger();
    EXPECT_EQ(reached, (QStringList{"workers", "rates", "sibling", "reindex", "backup", "restore"}));
}
