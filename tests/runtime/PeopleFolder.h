#pragma once
// The work-area tests' table of people, and a fixture that runs each test in a
// folder of its own, made the current one (where the tables are found), with
// tables of people created in it.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <vector>

#include "runtime/Database.h"

inline const std::vector<dbf::FieldDefinition> kPeople = {{"NUMERO", 'C', 4, 0},
                                                          {"NOMBRE", 'C', 20, 0},
                                                          {"IMPORTE", 'N', 8, 2},
                                                          {"FECHA", 'D', 8, 0},
                                                          {"ACTIVO", 'L', 1, 0}};

class PeopleFolderTest : public ::testing::Test {
protected:
    explicit PeopleFolderTest(std::vector<QString> tables) : tables_(std::move(tables)) {}
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        for (const QString& table : tables_) runtime::Database::create(table, kPeople);
    }
    void TearDown() override {
        runtime::Database::closeAll();
        QDir::setCurrent(oldCwd_);
    }

private:
    std::vector<QString> tables_;
    QTemporaryDir dir_;
    QString oldCwd_;
};
