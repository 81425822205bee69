#pragma once
// A temporary data folder, made the working folder, with the four main tables
// prepared and open shared, the product's resource library loaded, and helpers
// that reach the controls of a running record dialog.
#include "datastore/TablePreparation.h"
#include "kit/Dialog.h"
#include "kit/DialogDriver.h"
#include "kit/ResourceLibrary.h"
#include "kit/controls/Containers.h"
#include "payroll/ModuleState.h"
#include "payroll/OfficialTables.h"
#include "payroll/RecordValues.h"
#include "records/ImportState.h"
#include "records/ModuleState.h"
#include "runtime/Database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/Records.h"

#include <functional>
#include <utility>

using namespace datastore;
using namespace payroll;
using namespace records;

namespace records_tests {

using runtime::Date;
using runtime::Decimal;
using runtime::Value;
using test_support::addRecord;
using test_support::dec;
using test_support::Fields;

inline uint32_t addOfficialRateTable(const char* year) {
    const Dictionary dict = QZDEF(QStringLiteral("HTABLAS"));
    const Values values = officialTableValues(QString::fromLatin1(year));
    runtime::WorkArea& area = runtime::Database::require(QStringLiteral("HTABLAS"));
    EXPECT_TRUE(area.append());
    for (size_t i = 0; i < dict.size(); ++i) area.fieldPut(dict[i].name, values[i]);
    area.commit();
    area.unlock();
    return area.recNo();
}

inline Value fieldOf(const QString& table, uint32_t recno, const char* field) {
    runtime::WorkArea& area = runtime::Database::require(table);
    area.goTo(recno);
    return area.fieldGet(QString::fromLatin1(field));
}

inline QString textOf(const QString& table, uint32_t recno, const char* field) {
    return fieldOf(table, recno, field).text();
}

// The page `index` of the running record dialog's folder.
inline kit::Form& page(kit::Dialog& dialog, int index) {
    return kit::Folder::of(dialog, 103).page(index);
}

// Clicks Accept; when the dialog is still open afterwards (a check refused)
// it is left as Cancel would, so that a failing test never hangs in its loop.
inline void acceptOrLeave(kit::Dialog& dialog) {
    kit::DialogDriver(dialog).click(101);
    kit::DialogDriver::settle();
    if (dialog.isVisible() && !dialog.isClosing()) dialog.end(false);
}

// The working folder becomes a fresh temporary folder with the four tables
// prepared (QZPREPARAFICHEROS) and QZ.DLL of the build loaded.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        runtime::Database::setDeletedHidden(true);
        ASSERT_TRUE(QZPREPARAFICHEROS());
        ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL")), 0u)
            << "QZ.DLL of the build did not load";
        payroll::resetModuleState();
        records::resetModuleState();
    }
    void TearDown() override {
        kit::Dialog::setHook(nullptr);
        records::resetModuleState();
        payroll::resetModuleState();
        kit::ResourceLibrary::unload();
        runtime::Database::closeAll();
        QDir::setCurrent(previous_);
    }

    QTemporaryDir dir_;
    QString previous_;
};

// Runs `body` inside the next dialog's loop.
struct InDialog {
    explicit InDialog(std::function<void(kit::Dialog&)> body) {
        kit::Dialog::setHook([body](kit::Dialog& dialog) {
            kit::Dialog::setHook(nullptr);
            body(dialog);
        });
    }
    ~InDialog() { kit::Dialog::setHook(nullptr); }
};

}  // namespace records_tests
