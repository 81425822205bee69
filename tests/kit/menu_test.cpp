// Menus: items with access letters, bitmaps from the resource library, check marks, separators,
// guarded actions, a popup chosen inside its own loop.
#include "kit/Menu.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/MessageScript.h"
#include "tests/kit/KitBundle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Menu, BarPopupsHoldItemsSeparatorsChecksAndSubmenus) {
    kit::ResourceLibrary::unload();
    kit::MenuBar bar;
    int runs = 0;
    kit::Menu& file = bar.popup(QStringLiteral("&Fichero"));
    QAction* open = file.item(
        QStringLiteral("&Abrir"), [&] { ++runs; }, QStringLiteral("NO_EXISTE"));
    file.separator();
    QAction* checked = file.checkItem(QStringLiteral("&Factor 2"), true, {});
    kit::Menu& factor = file.submenu(QStringLiteral("F&actor"));
    factor.checkItem(QStringLiteral("1"), false, {});

    ASSERT_EQ(bar.widget()->actions().size(), 1);
    EXPECT_EQ(bar.widget()->actions()[0]->text(), QStringLiteral("&Fichero"));
    const QList<QAction*> items = file.widget()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&Abrir"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_TRUE(checked->isCheckable() && checked->isChecked());
    EXPECT_EQ(items[3]->menu(), factor.widget());
    EXPECT_TRUE(open->icon().isNull());  // a missing bitmap shows no image
    open->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(Menu, ABarHandedOverOutlivesItsBuilderAndKeepsItsActions) {
    int runs = 0;
    const auto build = [&] {
        kit::MenuBar bar;
        bar.popup(QStringLiteral("&Datos")).item(QStringLiteral("&Salir"), [&] { ++runs; });
        return bar.release();
    };
    QMainWindow window;
    window.setMenuBar(build());
    ASSERT_EQ(window.menuBar()->actions().size(), 1);
    window.menuBar()->actions()[0]->menu()->actions()[0]->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(Menu, AnItemsErrorGoesToTheErrorHandler) {
    kit::Menu menu;
    QAction* broken = menu.item(QStringLiteral("&Roto"), [] { throw std::runtime_error("fallo del menú"); });
    kit::MessageScript script;
    script.error(QStringLiteral("fallo del menú"));
    broken->trigger();
    EXPECT_TRUE(script.finished());
}

TEST(Menu, APopupRunsTheChosenItemBeforeReturning) {
    kit::Menu menu;
    QStringList log;
    menu.item(QStringLiteral("&PDF"), [&] { log << "pdf"; });
    QAction* word = menu.item(QStringLiteral("&Word"), [&] { log << "word"; });
    QTimer::singleShot(0, [&] {
        // The access letter chooses the item, as a user's key would.
        if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            QTest::keyClick(shown, Qt::Key_W);
    });
    EXPECT_EQ(menu.popup(QPoint(10, 10)), word);
    EXPECT_EQ(log, QStringList{"word"});
}

class MenuWithBundle : public kit_tests::WithTestBundle {};

TEST_F(MenuWithBundle, ItemsTakeTheirBitmapFromTheResourceLibraryByName) {
    kit::Menu menu;
    QAction* found = menu.item(QStringLiteral("&Aceptar"), {}, QStringLiteral("ACEPTAR"));
    QAction* missing = menu.item(QStringLiteral("&Otro"), {}, QStringLiteral("NO_EXISTE"));
    Q_UNUSED(
        menu.submenu(QStringLiteral("&Sub"), QStringLiteral("aceptar")));  // found without regard to case
    EXPECT_FALSE(found->icon().isNull());
    EXPECT_TRUE(missing->icon().isNull());
    EXPECT_FALSE(menu.widget()->actions().last()->icon().isNull());
}
