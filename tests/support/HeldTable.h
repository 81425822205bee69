#pragma once
// A second process that opens a table (and optionally locks in it) and holds
// it until the object goes, as another workstation would.
#include <QString>

#include <functional>

#include "runtime/Database.h"
#include "tests/support/ChildProcess.h"

namespace test_support {

class HeldTable {
public:
    // Opens table under alias with mode in a forked process; hold, when given,
    // runs there on the opened area and answers whether it got what it wanted.
    HeldTable(const QString& table, runtime::ShareMode mode,
              std::function<bool(runtime::WorkArea&)> hold = {}, const QString& alias = {})
        : child_([=](dbf::testing::ChildProcess& child) {
              bool ok = false;
              try {
                  const QString name = alias.isEmpty() ? table : alias;
                  ok = runtime::Database::use(table, name, mode) != 0;
                  if (ok && hold) ok = hold(runtime::Database::require(name));
              } catch (...) {
                  ok = false;
              }
              child.reply(ok ? "held" : "refused");
              child.waitForParent();
          }) {
        held_ = child_.next() == "held";
    }
    ~HeldTable() { child_.finish(); }
    HeldTable(const HeldTable&) = delete;
    HeldTable& operator=(const HeldTable&) = delete;

    // Whether the other process opened (and locked) what it was asked to.
    bool held() const { return held_; }

private:
    dbf::testing::ChildProcess child_;
    bool held_ = false;
};

}  // namespace test_support
