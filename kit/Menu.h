#pragma once
// Menus: the main window's menu bar and popup menus, with items that carry an access letter
// ("&Salir"), an optional bitmap from the resource library by name (none when missing), a check
// mark, a status message, and separators. Item actions run guarded.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace kit {

class Menu {
public:
    explicit Menu(const QString& caption = {});
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // A plain item; `bitmap` names a bitmap of the resource library.
    QAction* item(const QString& caption, std::function<void()> action, const QString& bitmap = {});
    // An item with a check mark shown when `checked`.
    QAction* checkItem(const QString& caption, bool checked, std::function<void()> action,
                       const QString& bitmap = {});
    void separator();
    // A submenu; stays owned by this menu.
    Menu& submenu(const QString& caption, const QString& bitmap = {});

    // Shows the menu at a screen position and waits until it closes; the chosen item's action
    // runs before this returns. Answers the chosen item, null when none.
    QAction* popup(const QPoint& screenPos);

    QMenu* widget() const { return menu_; }

private:
    explicit Menu(QMenu* placed);  // a menu owned by a bar or another menu

    // Deleted with this object only when nothing else took it (no Qt parent).
    QPointer<QMenu> menu_;
    std::deque<std::unique_ptr<Menu>> submenus_;
    friend class MenuBar;
};

class MenuBar {
public:
    MenuBar();
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // A popup of the bar ("&Fichero").
    Menu& popup(const QString& caption);

    // The bar. Until a window takes it (QMainWindow::setMenuBar) it is deleted with this
    // object; the menus keep working after this object is gone.
    QMenuBar* widget() const { return bar_; }
    // Hands the bar over: the caller (or the window given it) owns it from now on.
    QMenuBar* release();

private:
    QPointer<QMenuBar> bar_;
    bool released_ = false;
    std::deque<std::unique_ptr<Menu>> popups_;
};

}  // namespace kit
