#pragma once
// The folder dialog of the sibling program's data, from the main menu.

namespace backup {

// QZRUTAVELARNO: shows the folder, and on "Aceptar" stores and writes what was typed.
void QZRUTAVELARNO();

}  // namespace backup
