// What every benchmark program's main does around its own set-up and clean-up.
#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

namespace bench {

// The benchmarks the command line names (Google Benchmark's options), run.
inline void runBenchmarks(int* argc, char** argv) {
    benchmark::Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// Screens are measured on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
inline void offscreenUnlessChosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace bench
