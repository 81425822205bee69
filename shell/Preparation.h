#pragma once

namespace shell {

// The program's steps of table preparation: the recoveries, upgrades, key
// fill, official tables and notes table that other subsystems own.

// Makes table preparation run the program's steps (MAIN calls it once).
void installProgramPreparation();

}  // namespace shell
