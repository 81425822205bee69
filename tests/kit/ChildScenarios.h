#pragma once
// Scenarios the kit test program plays in a child process of its own ("--kit-child=NAME"), for
// behaviour that ends or locks a process: the single-instance rule, "Salir" in the error dialog,
// SIGTERM.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kit_tests {

// Runs a scenario by name; answers the process exit code (2 for an unknown name).
int runChildScenario(const char* name, int argc, char** argv);

// Starts this test program again playing `scenario`, in `workingFolder`, with extra
// environment variables ("NAME=value").
void startChild(QProcess& process, const QString& scenario, const QString& workingFolder,
                const QStringList& environment = {});

}  // namespace kit_tests
