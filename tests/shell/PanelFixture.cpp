#include "PanelFixture.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include "datastore/TablePreparation.h"
#include "kit/AppFonts.h"
#include "kit/Fonts.h"
#include "kit/ResourceLibrary.h"
#include "payroll/ModuleState.h"
#include "runtime/Database.h"
#include "shell/MainPanel.h"
#include "shell/Nodira.h"

using namespace datastore;
using namespace payroll;
using namespace shell;

using runtime::Database;
using runtime::Value;

void PanelFixture::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    oldCwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    runtime::Database::setDeletedHidden(true);  // as MAIN sets it
    FontNormal = kit::fontByPixels(QStringLiteral("Segoe UI"), 14);
    FontBold = kit::fontByPixels(QStringLiteral("Segoe UI"), 14, true);
}

void PanelFixture::TearDown() {
    window_.reset();
    shell::resetModuleStates();
    kit::ResourceLibrary::unload();
    FontNormal.reset();
    FontBold.reset();
    Database::closeAll();
    QDir::setCurrent(oldCwd_);
}

void PanelFixture::prepareFolder(const QString& copyFrom) {
    if (!copyFrom.isEmpty()) {
        const QStringList files = QDir(copyFrom).entryList({"*.DBF", "*.CDX"}, QDir::Files);
        for (const QString& file : files)
            ASSERT_TRUE(QFile::copy(copyFrom + "/" + file, file)) << file.toStdString();
    }
    ASSERT_TRUE(QZPREPARAFICHEROS());
}

void PanelFixture::buildPanel(int width, int height) {
    window_ = std::make_unique<kit::MainWindow>(AppTitle);
    shell::moduleState().MainWindow = window_.get();
    window_->resize(width, height);
    window_->show();
    QApplication::processEvents();
    ASSERT_EQ(window_->client()->size(), QSize(width, height));
    QZPRINCIPAL();
    QApplication::processEvents();
}

void PanelFixture::resizeClient(int width, int height) {
    window_->resize(width, height);
    QApplication::processEvents();
}

uint32_t PanelFixture::add(const QString& table, const std::map<QString, Value>& fields) {
    runtime::WorkArea& area = Database::require(table);
    // EXPECT_ and not ASSERT_, because a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(area.append());
    // A std::map runs in key order, so the fields are written alphabetically by name and not as
    // the caller listed them.
    for (const auto& [name, value] : fields) area.fieldPut(name, value);
    area.commit();
    area.unlock();
    return area.recNo();
}

uint32_t PanelFixture::addEmployer(const QString& number, const QString& name) {
    return add("HEMPRESA", {{"NumCliente", number}, {"Nombre", name}});
}

uint32_t PanelFixture::addWorker(const QString& number, const QString& name, const QString& relation,
                                 const QString& leftOn) {
    return add("HTRABAJA",
               {{"NumTrabaja", number},
                {"NombreTra", name},
                {"ClaveTra", relation},
                {"Antiguedad", runtime::Date(2024, 1, 1)},
                {"FechaB", leftOn.isEmpty() ? runtime::Date() : runtime::Date::fromText(leftOn)}});
}

uint32_t PanelFixture::addPayslip(const QString& relation, const QString& month, int days, const char* pay,
                                  const char* socialSecurity, const char* withholding, const char* net) {
    using runtime::Decimal;
    // The relation is four characters of employer and four of worker. "00030007" with month
    // "202601" gives AnMesNum "2026010003" and NumTra "0007".
    return add("HNOMINA", {{"ClaveNom", relation},
                           {"AnMes", month},
                           {"AnMesNum", month + relation.left(4)},
                           {"NumTra", relation.mid(4)},
                           {"Nombre", QStringLiteral("Nómina ") + month},
                           {"TDias", days},
                           {"TotDev", Decimal::fromString(QString::fromLatin1(pay))},
                           {"TotTra", Decimal::fromString(QString::fromLatin1(socialSecurity))},
                           {"ImpIRPF", Decimal::fromString(QString::fromLatin1(withholding))},
                           {"Liquido", Decimal::fromString(QString::fromLatin1(net))}});
}

bool PanelFixture::deleteCurrent(const QString& table) {
    runtime::WorkArea& area = Database::require(table);
    // Without a current record or its lock nothing is touched and the caller gets false.
    if (area.eof() || !area.rlock()) return false;
    area.deleteRecord();
    area.commit();
    area.unlock();
    return true;
}

QString PanelFixture::cell(kit::Browse* browse, int row, int column) {
    return view(browse)->model()->index(row, column).data().toString();
}

QColor PanelFixture::background(kit::Browse* browse, int row) {
    return view(browse)->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
}

QWidget* PanelFixture::control(const QString& slot) {
    for (const PanelControlEntry& entry : shell::moduleState().PanelControls)
        if (entry.slot == slot) return entry.control;
    return nullptr;
}

QAbstractButton* PanelFixture::button(const QString& slot) {
    return qobject_cast<QAbstractButton*>(control(slot));
}

uint32_t PanelFixture::recno(const QString& table) {
    return Database::require(table).recNo();
}

void PanelFixture::clickRow(kit::Browse* browse, int row) {
    QTableView* v = view(browse);
    const QModelIndex index = v->model()->index(row, 1);
    // The row must be in view first, as visualRect gives the place to click in viewport
    // coordinates.
    v->scrollTo(index);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(index).center());
}

void PanelFixture::doubleClickRow(kit::Browse* browse, int row) {
    QTableView* v = view(browse);
    const QModelIndex index = v->model()->index(row, 1);
    v->scrollTo(index);
    const QPoint at = v->visualRect(index).center();
    // A real double click begins with a single one, so the row is selected before the double click
    // acts on it.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
}

void PanelFixture::press(const QString& slot) {
    QAbstractButton* target = button(slot);
    ASSERT_NE(target, nullptr) << slot.toStdString();
    QTest::mouseClick(target, Qt::LeftButton);
}
