#pragma once

// The main window's menu bar.
class QMenuBar;

namespace shell {

// The two menus "&Datos de..." and "&?" with their items, access letters and
// bitmaps (an item without its bitmap shows no image and works the same).
QMenuBar* QZMENU();

}  // namespace shell
