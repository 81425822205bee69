// The employer form through its real template: a new employer numbered and
// written, the edit caption and name text, numbering after a deletion and at
// the end of the 4-digit range.
#include "tests/records/screens/RecordsTestSupport.h"

#include "kit/controls/Say.h"
#include "kit/services/MessageScript.h"
#include "records/RecordValidation.h"
#include "records/screens/RecordForm.h"

using namespace records;

namespace records_tests {
namespace {

const QString kEmp = QStringLiteral("HEMPRESA");

class EmployerFormTest : public RecordsTest {};

TEST_F(EmployerFormTest, NewEmployerGetsTheFirstNumberAndTheStoredDocument) {
    QString caption, number, heading, name;
    InDialog body([&](kit::Dialog& dialog) {
        caption = dialog.windowTitle();
        heading = kit::Say::of(dialog, 901).text();
        name = kit::Say::of(dialog, 902).text();
        kit::DialogDriver form(page(dialog, 0));
        number = form.text(1002);
        form.typeInto(1001, QStringLiteral("García López, Ana"));
        form.typeInto(1003, QStringLiteral("12345678z"));
        form.typeInto(1005, QStringLiteral("28123456742"));
        form.typeInto(1011, QStringLiteral("Madrid"));
        acceptOrLeave(dialog);
    });
    kit::MessageScript script;
    ASSERT_TRUE(QZFICHA(kEmp, true, QStringLiteral("Alta de empleador")));
    EXPECT_EQ(caption, QStringLiteral("Alta de empleador"));
    EXPECT_EQ(heading, QStringLiteral("Alta de empleador"));
    EXPECT_EQ(name, QString());
    EXPECT_EQ(number, QStringLiteral("0001"));
    runtime::WorkArea& area = runtime::Database::require(kEmp);
    EXPECT_EQ(area.recNo(), 1u);
    EXPECT_EQ(area.fieldGet(QStringLiteral("NumCliente")).text(), QStringLiteral("0001"));
    EXPECT_EQ(area.fieldGet(QStringLiteral("Nif")).text(), QStringLiteral("012345678Z"));
    EXPECT_EQ(area.fieldGet(QStringLiteral("Nombre")).text().trimmed(), QStringLiteral("García López, Ana"));
    EXPECT_EQ(area.fieldGet(QStringLiteral("Naf")).text().trimmed(), QStringLiteral("28123456742"));
    EXPECT_EQ(area.fieldGet(QStringLiteral("Localidad")).text().trimmed(), QStringLiteral("Madrid"));
}

TEST_F(EmployerFormTest, EditingShowsTheNameInTheCaptionAndWritesUnderALock) {
    const uint32_t recno =
        addRecord(kEmp, {{"NumCliente", "0001"}, {"Nombre", "García"}, {"Nif", "012345678Z"}});
    runtime::Database::require(kEmp).goTo(recno);
    QString caption, heading, name;
    InDialog body([&](kit::Dialog& dialog) {
        caption = dialog.windowTitle();
        heading = kit::Say::of(dialog, 901).text();
        name = kit::Say::of(dialog, 902).text();
        kit::DialogDriver form(page(dialog, 0));
        form.typeInto(1004, QStringLiteral("912345678"));
        acceptOrLeave(dialog);
    });
    kit::MessageScript script;
    ASSERT_TRUE(QZFICHA(kEmp, false, QStringLiteral("Ficha del empleador")));
    EXPECT_EQ(caption, QStringLiteral("Ficha del empleador García"));
    EXPECT_EQ(heading, QStringLiteral("Ficha del empleador"));
    EXPECT_EQ(name, QStringLiteral("García"));
    EXPECT_EQ(textOf(kEmp, recno, "Telefono"), QStringLiteral("912345678"));
    EXPECT_EQ(runtime::Database::require(kEmp).lastRec(), 1u);
}

TEST_F(EmployerFormTest, EditingAtEndOfTableOpensNothing) {
    runtime::Database::require(kEmp).goBottom();
    runtime::Database::require(kEmp).skip();
    bool opened = false;
    InDialog body([&](kit::Dialog& dialog) {
        opened = true;
        dialog.end(false);
    });
    kit::MessageScript script;
    EXPECT_FALSE(QZFICHA(kEmp, false));
    EXPECT_FALSE(opened);
}

TEST_F(EmployerFormTest, CancelWritesNothing) {
    InDialog body([&](kit::Dialog& dialog) {
        kit::DialogDriver(page(dialog, 0)).typeInto(1001, QStringLiteral("Nadie"));
        kit::DialogDriver(dialog).click(102);
    });
    kit::MessageScript script;
    EXPECT_FALSE(QZFICHA(kEmp, true, QStringLiteral("Alta de empleador")));
    EXPECT_EQ(runtime::Database::require(kEmp).lastRec(), 0u);
}

TEST_F(EmployerFormTest, NumberingGivesADeletedHighestNumberAgain) {
    EXPECT_EQ(QZSIGNUM(kEmp), QStringLiteral("0001"));
    addRecord(kEmp, {{"NumCliente", "0001"}});
    const uint32_t highest = addRecord(kEmp, {{"NumCliente", "0002"}});
    EXPECT_EQ(QZSIGNUM(kEmp), QStringLiteral("0003"));
    runtime::WorkArea& area = runtime::Database::require(kEmp);
    area.goTo(highest);
    ASSERT_TRUE(area.rlock());
    area.deleteRecord();
    area.commit();
    area.unlock();
    area.goTo(1);
    EXPECT_EQ(QZSIGNUM(kEmp), QStringLiteral("0002"));
    EXPECT_EQ(area.recNo(), 1u);  // the record pointer is put back
    EXPECT_EQ(QZCAMPONUM(QStringLiteral("hempresa")), QStringLiteral("NumCliente"));
    EXPECT_EQ(QZCAMPONUM(QStringLiteral("HTRABAJA")), QStringLiteral("NumTrabaja"));
    EXPECT_EQ(QZCAMPONUM(QStringLiteral("HNOMINA")), QString());
}

TEST_F(EmployerFormTest, ANewRecordAfterNumber9999IsRefused) {
    for (const QString& table : {kEmp, QStringLiteral("HTRABAJA")}) {
        SCOPED_TRACE(table.toStdString());
        const char* field = table == kEmp ? "NumCliente" : "NumTrabaja";
        addRecord(table, {{field, "9999"}});
        bool opened = false;
        InDialog body([&](kit::Dialog& dialog) {
            opened = true;
            dialog.end(false);
        });
        kit::MessageScript script;
        script.stop(QStringLiteral("Ficha"), kNumbersExhausted);
        EXPECT_FALSE(QZFICHA(table, true));
        EXPECT_FALSE(opened);
        EXPECT_EQ(runtime::Database::require(table).lastRec(), 1u);
    }
}

}  // namespace
}  // namespace records_tests
