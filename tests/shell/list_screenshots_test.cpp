// Pictures of the two full-window lists for the documentation: run with
// NODIRA_SCREENSHOT_DIR set (under a real X server for true fonts).
#include <QDir>

#include "ListFixture.h"
#include "payroll/OfficialTables.h"
#include "runtime/Database.h"

namespace {

using runtime::Date;
using runtime::Decimal;

class ListScreenshots : public ListFixture {
protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("NODIRA_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "set NODIRA_SCREENSHOT_DIR to save list-*.png";
        ListFixture::SetUp();
        QDir().mkpath(folder_);
        prepareFolder();
        ASSERT_TRUE(payroll::QZTABLASOFICIALES());
        add("HTABLAS", {{"Anyo", "2027"},
                        {"FechaR", Date(2027, 1, 1)},
                        {"SMI", Decimal(1250)},
                        {"TipoCC", Decimal::fromString(u"23.60")},
                        {"BenCC", Decimal(20)}});
        addEmployer("0001", "García López, Ana");
        addEmployer("0002", "Ruiz Martín, Luis");
        addEmployer("0003", "Fernández Gil, Carmen");
        const struct {
            const char* number;
            const char* name;
            const char* dni;
            const char* naf;
            const char* relation;
            Date from, to;
            const char* town;
        } workers[] = {
            {"0001", "Pérez Ñúñez, Lucía", "X01234567L", "281234567840", "00010001", Date(2020, 1, 1), Date(),
             "Madrid"},
            {"0002", "Alonso Díaz, Rosa", "012345678Z", "281122334455", "00010002", Date(2023, 9, 15),
             Date(2025, 6, 30), "Getafe"},
            {"0003", "Muñoz Sanz, Pilar", "087654321X", "", "00020003", Date(2024, 3, 1), Date(), "Alcorcón"},
            {"0004", "Gimeno Ruiz, Eva", "050000000A", "081234567890", "00030004", Date(2025, 2, 10), Date(),
             "Leganés"},
            {"0005", "Zapata Gil, Luz", "Y07654321B", "", "", Date(2026, 1, 7), Date(), "Madrid"},
            {"0006", "Benítez Romero, Sara", "033333333P", "281998877665", "00020006", Date(2021, 11, 2),
             Date(), "Móstoles"},
        };
        for (const auto& w : workers)
            add("HTRABAJA", {{"NumTrabaja", w.number},
                             {"NombreTra", QString::fromUtf8(w.name)},
                             {"DniTra", w.dni},
                             {"NafTra", w.naf},
                             {"ClaveTra", w.relation},
                             {"Antiguedad", w.from},
                             {"FechaB", w.to},
                             {"LocaTra", QString::fromUtf8(w.town)}});
        buildPanel(1180, 640);
        window_->setMenuBar(QZMENU());
        settle();
    }

    void shoot(const char* stem) {
        settle();
        window_->repaint();
        EXPECT_TRUE(window_->grab().save(QDir(folder_).filePath(QString::fromLatin1(stem) + ".png")));
    }

    QString folder_;
};

TEST_F(ListScreenshots, BothLists) {
    openWorkers();
    ASSERT_NE(list(), nullptr);
    window_->activateWindow();
    settle();
    list()->searchBox()->setFocus();
    settle();
    QTest::keyClicks(list()->searchBox()->edit(), "GI");
    settle();
    shoot("list-workers");

    openRates();
    ASSERT_NE(list(), nullptr);
    grid().goToRow(1);
    grid().setFocus();
    shoot("list-rate-tables");
}

}  // namespace
