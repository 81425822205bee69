#pragma once
// Crash and fault loops over one operation through the fault-injecting file
// seam: the file operation N fails once, or from then on, or the process
// "dies" there (with or without losing what was not synced), for N = 1, 2, ...
// until a run meets no fault. After each stop a check looks at what is left.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "dbf/FaultEnv.h"

namespace test_support {

enum class Fault { Crash, CrashLosingUnsynced, Transient, Persistent };

inline constexpr Fault kEveryFault[] = {Fault::Crash, Fault::CrashLosingUnsynced, Fault::Transient,
                                        Fault::Persistent};

inline const char* faultName(Fault fault) {
    switch (fault) {
        case Fault::Crash:
            return "crash";
        case Fault::CrashLosingUnsynced:
            return "crash losing unsynced writes";
        case Fault::Transient:
            return "transient fault";
        case Fault::Persistent:
            return "persistent fault";
    }
    return "";
}

inline void arm(dbf::FaultEnv& env, Fault fault, uint64_t n) {
    switch (fault) {
        case Fault::Crash:
            env.crashAt(n, false);
            break;
        case Fault::CrashLosingUnsynced:
            env.crashAt(n, true);
            break;
        case Fault::Transient:
            env.failAt(n, false);
            break;
        case Fault::Persistent:
            env.failAt(n, true);
            break;
    }
}

// Installs a seam while alive; the real one comes back even when an assertion leaves early.
struct SeamGuard {
    explicit SeamGuard(dbf::Env* env) { dbf::Env::setCurrent(env); }
    ~SeamGuard() { dbf::Env::setCurrent(nullptr); }
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;
};

// What one faulted run did.
struct FaultedRun {
    Fault fault;
    uint64_t at;    // the operation that failed
    bool faultHit;  // false: the run met no fault and completed
    bool crashed;   // the process "died" at the fault
};

// For n = 1, 2, ...: prepare() puts the files in place, operation() runs with
// the fault armed at n, then check() looks at the files with the real seam
// back. Stops after the first run without a fault; fails when none comes
// within maxOperations. Answers how many runs met a fault.
inline int runFaultLoop(Fault fault, const std::function<void()>& prepare,
                        const std::function<void()>& operation,
                        const std::function<void(const FaultedRun&)>& check, uint64_t maxOperations = 5000) {
    int stopped = 0;
    for (uint64_t n = 1; n <= maxOperations; ++n) {
        SCOPED_TRACE(std::string(faultName(fault)) + " at operation " + std::to_string(n));
        prepare();
        dbf::FaultEnv env;
        arm(env, fault, n);
        {
            SeamGuard seam(&env);
            operation();
        }
        const FaultedRun run{fault, n, env.faultHit(), env.crashed()};
        check(run);
        if (::testing::Test::HasFatalFailure()) return stopped;
        if (!run.faultHit) return stopped;
        ++stopped;
    }
    ADD_FAILURE() << faultName(fault) << ": no run completed within " << maxOperations << " operations";
    return stopped;
}

}  // namespace test_support
