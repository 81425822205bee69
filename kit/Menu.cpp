#include "kit/Menu.h"

#include "kit/ResourceLibrary.h"
#include "kit/services/ErrorHandler.h"

#include <QMenu>
#include <QMenuBar>

namespace kit {
namespace {

void decorate(QAction* action, const QString& bitmap) {
    if (bitmap.isEmpty()) return;
    const QPixmap image = ResourceLibrary::bitmap(bitmap);
    if (!image.isNull()) action->setIcon(QIcon(image));
}

QAction* addItem(QMenu* menu, const QString& caption, std::function<void()> callback, const QString& bitmap) {
    QAction* action = menu->addAction(caption);
    decorate(action, bitmap);
    // The connection holds the callback, so it outlives the Menu wrapper and goes with the action.
    if (callback)
        QObject::connect(action, &QAction::triggered, action,
                         [callback = std::move(callback)] { guarded(callback); });
    return action;
}

}  // namespace

Menu::Menu(const QString& caption) : menu_(new QMenu(caption)) {}

Menu::Menu(QMenu* placed) : menu_(placed) {}

Menu::~Menu() {
    // A menu placed in a bar or another menu has a Qt parent, which deletes it.
    if (menu_ && !menu_->parent()) delete menu_;
}

QAction* Menu::item(const QString& caption, std::function<void()> action, const QString& bitmap) {
    return addItem(menu_, caption, std::move(action), bitmap);
}

QAction* Menu::checkItem(const QString& caption, bool checked, std::function<void()> action,
                         const QString& bitmap) {
    QAction* added = addItem(menu_, caption, std::move(action), bitmap);
    added->setCheckable(true);
    // Sets the first state without running the callback: setChecked() emits toggled, not
    // triggered.
    added->setChecked(checked);
    return added;
}

void Menu::separator() {
    menu_->addSeparator();
}

Menu& Menu::submenu(const QString& caption, const QString& bitmap) {
    QMenu* placed = menu_->addMenu(caption);
    decorate(placed->menuAction(), bitmap);
    submenus_.push_back(std::unique_ptr<Menu>(new Menu(placed)));
    return *submenus_.back();
}

QAction* Menu::popup(const QPoint& screenPos) {
    return menu_->exec(screenPos);
}

MenuBar::MenuBar() : bar_(new QMenuBar) {}

MenuBar::~MenuBar() {
    // The flag covers a bar already released but not yet given a parent.
    if (bar_ && !released_ && !bar_->parent()) delete bar_;
}

QMenuBar* MenuBar::release() {
    released_ = true;
    return bar_;
}

Menu& MenuBar::popup(const QString& caption) {
    QMenu* placed = bar_->addMenu(caption);
    popups_.push_back(std::unique_ptr<Menu>(new Menu(placed)));
    return *popups_.back();
}

}  // namespace kit
