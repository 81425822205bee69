// Resource library and dialogs from templates bound by numeric ID.
#include "kit/Dialog.h"
#include "kit/DialogDriver.h"
#include "kit/controls/Button.h"
#include "kit/controls/Choice.h"
#include "kit/controls/Containers.h"
#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "kit/services/MessageScript.h"
#include "tests/kit/DialogHook.h"
#include "tests/kit/KitBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

using kit::Dialog;
using kit::DialogDriver;
using kit_tests::HookOnce;
using runtime::Value;

namespace {

// Exercises resource lookups and dialogs, built from templates or in code, through the kit's own
// calls, and checks what reaches the bound variables. Where a dialog is run, a HookOnce is set up
// first and then run() is called; the hook plays the user while the loop is running, and the
// dialog has to be ended from there, or run() would not return. Refused lookups are compared as
// text: errorText gives the description of a runtime error, or a fixed phrase when nothing was
// thrown, and lets other exceptions through.
QString errorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const runtime::RuntimeError& error) {
        return error.description;
    }
    return QStringLiteral("(no error)");
}

}  // namespace

TEST(ResourceLibraryTest, AbsentOrUnreadableFileGivesHandleZeroAndNoImages) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("QZ.DLL"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MZ this is not a resource file");
    file.close();
    // A missing path and a file with the wrong content must end alike: handle zero, and lookups
    // that come back empty instead of throwing.
    for (const QString& path : {dir.filePath(QStringLiteral("MISSING.DLL")), garbage}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(kit::ResourceLibrary::load(path), 0u);
        EXPECT_EQ(kit::ResourceLibrary::handle(), 0u);
        EXPECT_TRUE(kit::ResourceLibrary::bitmap(QStringLiteral("ACEPTAR")).isNull());
        EXPECT_FALSE(kit::ResourceLibrary::hasTemplate(QStringLiteral("KT_MES")));
        EXPECT_FALSE(kit::ResourceLibrary::cursor(QStringLiteral("Hand")).has_value());
    }
    // Unlike the lookups above, building a dialog has no empty result to give, so it throws. Both
    // loads failed, so no library is loaded at this point.
    EXPECT_EQ(errorText([] { Dialog::fromTemplate(QStringLiteral("QZ_MES")); }),
              QStringLiteral("No se encuentra el recurso QZ_MES en QZ.DLL."));
}

class TemplateDialogTest : public kit_tests::WithTestBundle {};

TEST_F(TemplateDialogTest, LibraryGivesEntriesByNameWithoutRegardToCase) {
    EXPECT_NE(kit::ResourceLibrary::handle(), 0u);
    EXPECT_FALSE(kit::ResourceLibrary::bitmap(QStringLiteral("ACEPTAR")).isNull());
    EXPECT_FALSE(kit::ResourceLibrary::bitmap(QStringLiteral("aceptar")).isNull());
    EXPECT_TRUE(kit::ResourceLibrary::bitmap(QStringLiteral("NOHAY")).isNull());
    EXPECT_FALSE(kit::ResourceLibrary::icon(QStringLiteral("CALCULADORA")).isNull());
    EXPECT_TRUE(kit::ResourceLibrary::cursor(QStringLiteral("Hand")).has_value());
    EXPECT_TRUE(kit::ResourceLibrary::hasTemplate(QStringLiteral("kt_mes")));
    // The bitmap found above must no longer be found once the library is unloaded.
    kit::ResourceLibrary::unload();
    EXPECT_EQ(kit::ResourceLibrary::handle(), 0u);
    EXPECT_TRUE(kit::ResourceLibrary::bitmap(QStringLiteral("ACEPTAR")).isNull());
}

TEST_F(TemplateDialogTest, MissingTemplateOrIdIsARuntimeErrorNamingIt) {
    EXPECT_EQ(errorText([] { Dialog::fromTemplate(QStringLiteral("IRPF2")); }),
              QStringLiteral("No se encuentra el recurso IRPF2 en QZ.DLL."));
    kit::DialogPtr dialog = Dialog::fromTemplate(QStringLiteral("KT_MES"));
    // The template itself loads, so this error comes from the binding. An absent id and an id of
    // another class give different messages.
    EXPECT_EQ(errorText([&] { kit::Get::of(*dialog, 1999); }),
              QStringLiteral("No se encuentra el control 1999 en el recurso KT_MES."));
    // 1001 is a say there: binding it as a get is refused too.
    EXPECT_EQ(errorText([&] { kit::Get::of(*dialog, 1001); }),
              QStringLiteral("El control 1001 del recurso KT_MES no es de la clase esperada."));
}

TEST_F(TemplateDialogTest, AMissingIdInsideAnActionReachesTheErrorHandler) {
    QTemporaryDir scratch;  // the handler writes error.log in the working folder
    // The working folder belongs to the whole process. It is put back at the end, before scratch
    // is destroyed and its folder removed, so that later tests do not run in a deleted folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    kit::DialogPtr dialog = Dialog::fromTemplate(QStringLiteral("KT_MES"));
    bool after = false;
    // The wrong id is looked up when the button is clicked, not while the dialog is set up, so the
    // error is raised inside the running loop and goes to the handler instead of to this test.
    kit::Button::of(*dialog, 101).onClick([&] {
        kit::Say::of(*dialog, 1999).setText(QStringLiteral("x"));
        after = true;
    });
    {
        kit::MessageScript script;
        // The expected error and its answer are queued before run(), because the error dialog
        // comes up in the middle of the click.
        script.error(QStringLiteral("No se encuentra el control 1999 en el recurso KT_MES."),
                     /*quit=*/false);
        HookOnce hook([&](Dialog& running) {
            DialogDriver(running).click(101);
            // Going on after the error leaves the dialog open, so the hook has to end it.
            running.end(false);
        });
        dialog->run();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_FALSE(after);  // "Continuar" abandons the action
    EXPECT_TRUE(QFile::exists(QDir(scratch.path()).filePath(QStringLiteral("error.log"))));
    QDir::setCurrent(previous);
}

TEST_F(TemplateDialogTest, BoundControlsTakeTheAnswerAndAcceptEndsTheLoop) {
    // The bindings write into these variables, so they are declared before the dialog and outlive
    // it.
    Value year = 2026, month = 3;
    bool all = false;
    kit::DialogPtr dialog = Dialog::fromTemplate(QStringLiteral("KT_MES"));
    kit::Say::of(*dialog, 1001).setText(QStringLiteral("Mes de la nómina"));
    kit::Get::of(*dialog, 1002).bind(kit::Binding<Value>::to(year)).setPicture(QStringLiteral("9999"));
    kit::Get::of(*dialog, 1003).bind(kit::Binding<Value>::to(month)).setPicture(QStringLiteral("99"));
    kit::CheckBox::of(*dialog, 1004).bind(kit::Binding<bool>::to(all));
    // The value given to end() is what run() returns: true from this button, false from the cancel
    // button.
    kit::Button::of(*dialog, 101).onClick([&] { dialog->end(true); });
    kit::Button::of(*dialog, 102).setCancel(true).onClick([&] { dialog->end(false); });

    QString shownYear;
    HookOnce hook([&](Dialog& running) {
        DialogDriver drive(running);
        // Read before any typing, to show that the field starts with the bound value.
        shownYear = drive.text(1002);
        drive.typeInto(1002, QStringLiteral("2027"));
        drive.typeInto(1003, QStringLiteral("11"));
        drive.click(1004);
        // The click comes last because its handler ends the loop. The month typed just before it
        // must still reach its variable, which goes from 3 to 11.
        drive.click(101);
    });
    EXPECT_TRUE(dialog->run());
    EXPECT_EQ(shownYear, QStringLiteral("2026"));
    EXPECT_EQ(year, Value(2027));
    EXPECT_EQ(month, Value(11));
    EXPECT_TRUE(all);
    // No code here sets a title, so this one comes with the template.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Mes"));
}

TEST_F(TemplateDialogTest, EscClosesThroughTheValidCloseHook) {
    kit::DialogPtr dialog = Dialog::fromTemplate(QStringLiteral("KT_MES"));
    int asked = 0;
    // The first Esc makes the counter 1 and the close is refused; the second makes it 2 and the
    // close goes through.
    dialog->onValidClose([&] { return ++asked >= 2; });  // refuses the first time
    bool openAfterFirstEsc = false;
    HookOnce hook([&](Dialog& running) {
        DialogDriver drive(running);
        // The keys are sent with the focus in an edit field, so Esc has to work from there too.
        drive.focus(1002);
        drive.key(Qt::Key_Escape);
        openAfterFirstEsc = running.isVisible();
        drive.key(Qt::Key_Escape);
    });
    // Nothing calls end() in this test, so the false result comes from closing with Esc.
    EXPECT_FALSE(dialog->run());
    EXPECT_TRUE(openAfterFirstEsc);
    EXPECT_EQ(asked, 2);
}

TEST_F(TemplateDialogTest, FolderPagesAreTemplatesBoundByTheirOwnIds) {
    kit::DialogPtr dialog = Dialog::fromTemplate(QStringLiteral("KT_FORM"));
    // 1001 lives on both pages and not on the main template.
    EXPECT_EQ(errorText([&] { kit::Get::of(*dialog, 1001); }),
              QStringLiteral("No se encuentra el control 1001 en el recurso KT_FORM."));
    kit::Folder& folder = kit::Folder::of(*dialog, 103);
    // The first page exists and the second does not, so the call as a whole fails. The count of 2
    // checked further down shows that the failed call left no page behind.
    EXPECT_EQ(errorText([&] {
                  folder.setPages({QStringLiteral("KT_PAGE1"), QStringLiteral("KT_NOPAGE")}, {});
              }),
              QStringLiteral("No se encuentra el recurso KT_NOPAGE en QZ.DLL."));
    folder.setPages({QStringLiteral("KT_PAGE1"), QStringLiteral("KT_PAGE2")},
                    {QStringLiteral("&Datos generales"), QStringLiteral("&Otros")});
    Value first = QStringLiteral("uno   "), second = QStringLiteral("dos   ");
    // A page can be reached by its index or by its template name. Each lookup stays inside its
    // page, so the same id 1001 binds two different fields.
    kit::Get::of(folder.page(0), 1001).bind(kit::Binding<Value>::to(first));
    kit::Get::of(folder.page(QStringLiteral("KT_PAGE2")), 1001).bind(kit::Binding<Value>::to(second));
    std::vector<int> pagesShown;
    folder.onPageChange([&](int page) { pagesShown.push_back(page); });
    int mode = 1;
    // The bound number is the position in this list, counted from one: 1 is button 1105 and 2 is
    // button 1106, which the hook clicks.
    kit::RadioGroup::of(folder.page(0), {1105, 1106}).bind(kit::Binding<int>::to(mode));
    kit::GroupBox::of(folder.page(0), 801).setCaption(QStringLiteral("Modo de pago"));

    EXPECT_EQ(folder.pageCount(), 2);
    EXPECT_EQ(dialog->widgetAs<QTabWidget>(103)->tabText(0), QStringLiteral("&Datos generales"));
    HookOnce hook([&](Dialog& running) {
        // One driver for each page, since id 1001 alone would not tell the two fields apart.
        DialogDriver page1(folder.page(0)), page2(folder.page(1));
        EXPECT_EQ(page1.text(1001), QStringLiteral("uno   "));
        page1.typeInto(1001, QStringLiteral("UNO"));
        page1.click(1106);
        folder.setCurrentPage(1);
        page2.typeInto(1001, QStringLiteral("DOS"));
        folder.setCurrentPage(0);
        running.end(true);
    });
    EXPECT_TRUE(dialog->run());
    // The bound text was six characters long, so the three typed come back with three spaces after
    // them.
    EXPECT_EQ(first, Value(QStringLiteral("UNO   ")));
    EXPECT_EQ(second, Value(QStringLiteral("DOS   ")));
    // Switching pages from code is reported too. The list holds just the hook's two switches, so
    // showing the first page at the start is not reported.
    EXPECT_EQ(pagesShown, (std::vector<int>{1, 0}));
    EXPECT_EQ(mode, 2);
}

TEST_F(TemplateDialogTest, WindowsOpenedFromAModalDialogBelongToIt) {
    kit::DialogPtr outer = Dialog::fromTemplate(QStringLiteral("KT_MES"));
    QWidget* innerParent = nullptr;
    HookOnce hook([&](Dialog& running) {
        // No parent is given, so it has to come from the dialog whose loop is running. The pointer
        // is noted here because the inner dialog is destroyed when the hook returns.
        kit::DialogPtr inner = Dialog::inCode(QStringLiteral("Dentro"), QSize(200, 100));
        innerParent = inner->parentWidget();
        running.end(false);
    });
    outer->run();
    EXPECT_EQ(innerParent, outer.get());
}

TEST_F(TemplateDialogTest, ScreenshotOfATemplateDialogWhenAsked) {
    const QString folder = qEnvironmentVariable("NODIRA_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set NODIRA_SCREENSHOT_DIR to save kit-template-dialog.png";
    kit::DialogPtr dialog = Dialog::fromTemplate(QStringLiteral("KT_FORM"));
    kit::Say::of(*dialog, 900).setText(QStringLiteral("Ficha de prueba: trabajadora 0001"));
    kit::Folder& tabs = kit::Folder::of(*dialog, 103);
    tabs.setPages({QStringLiteral("KT_PAGE1"), QStringLiteral("KT_PAGE2")},
                  {QStringLiteral("&Datos generales"), QStringLiteral("&Otros")});
    Value year = 2026, month = 5;
    kit::Get::of(tabs.page(0), 1001).bind(kit::Binding<Value>::to(year)).setPicture(QStringLiteral("9999"));
    kit::Get::of(tabs.page(0), 1002).bind(kit::Binding<Value>::to(month)).setPicture(QStringLiteral("99"));
    kit::GroupBox::of(tabs.page(0), 801).setCaptionColor(QColor(0, 84, 147));
    kit::RadioGroup::of(tabs.page(0), {1105, 1106}).setPosition(1);
    kit::Button::of(*dialog, 101).setBitmap(QStringLiteral("ACEPTAR"));
    bool saved = false;
    HookOnce hook([&](Dialog& running) {
        QDir().mkpath(folder);
        saved = running.grab().save(QDir(folder).filePath(QStringLiteral("kit-template-dialog.png")));
        running.end(false);
    });
    dialog->run();
    EXPECT_TRUE(saved);
}

TEST(CodeDialogTest, CentredOnItsParentAndModelessClosesWithItsOwner) {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    kit::DialogPtr modal = Dialog::inCode(QStringLiteral("Acerca de"), QSize(380, 150), &owner);
    QPoint centre;
    HookOnce hook([&](Dialog& running) {
        centre = running.frameGeometry().center();
        running.end(false);
    });
    modal->run();
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 30);
    EXPECT_EQ(modal->size(), QSize(380, 150));

    kit::DialogPtr calculator = Dialog::inCode(QStringLiteral("Calculadora"), QSize(300, 300), &owner);
    QPointer<Dialog> calendar =
        Dialog::inCode(QStringLiteral("Calendario"), QSize(190, 230), calculator.get()).release();
    calendar->showModeless();
    kit::DialogDriver::settle();
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_FALSE(calendar->isModal());
    calculator = kit::DialogPtr();  // the owner goes: its modeless dialog goes with it
    EXPECT_TRUE(calendar.isNull());

    // A modeless dialog closed on its own is deleted.
    QPointer<Dialog> other = Dialog::inCode(QStringLiteral("Otro"), QSize(100, 100), &owner).release();
    other->showModeless();
    other->end(false);
    kit::DialogDriver::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other.isNull());
}
