#pragma once
#include <QString>

// The main window's caption.
extern const QString AppTitle;

// Runs the program; returns the process exit code.
int MAIN(int argc, char** argv);
