#pragma once
// Records of the program's tables for tests: fields by name, appended through the open work area.
#include <gtest/gtest.h>

#include <QString>

#include <utility>
#include <vector>

#include "runtime/Database.h"
#include "runtime/Decimal.h"
#include "runtime/Value.h"

namespace test_support {

using Fields = std::vector<std::pair<const char*, runtime::Value>>;

inline runtime::Decimal dec(const char* text) {
    return runtime::Decimal::fromString(QString::fromLatin1(text));
}

// Appends a record with the given fields (names as in the dictionary) to the table open under
// its own name, commits and unlocks it; answers its number.
inline uint32_t addRecord(const QString& table, const Fields& fields) {
    runtime::WorkArea& area = runtime::Database::require(table);
    EXPECT_TRUE(area.append());
    for (const auto& [name, value] : fields) area.fieldPut(QString::fromLatin1(name), value);
    area.commit();
    area.unlock();
    return area.recNo();
}

}  // namespace test_support
