#pragma once
// A data folder for the withholding window, lists and certificate: the four tables prepared in a
// temporary working folder, an employer with her address, workers' cards and payslips added by
// field, and the position (order, scope, record, selected area) of a table to compare before and
// after a document reads it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <optional>

#include "datastore/TablePreparation.h"
#include "runtime/Database.h"
#include "tests/support/Records.h"

namespace test_support {

inline const QString kEmployers = QStringLiteral("HEMPRESA");
inline const QString kWorkers = QStringLiteral("HTRABAJA");
inline const QString kPayslips = QStringLiteral("HNOMINA");
inline const char* const kEmployerNif = "012345678Z";

// Order, scope, record and selected work area.
struct TablePosition {
    QString order;
    std::optional<QString> top, bottom;
    uint32_t record = 0;
    int selected = 0;
    bool operator==(const TablePosition&) const = default;
};

inline TablePosition positionOf(const QString& table) {
    runtime::WorkArea& area = runtime::Database::require(table);
    return {area.order(), area.scopeTop(), area.scopeBottom(), area.recNo(), runtime::Database::selected()};
}

inline void PrintTo(const TablePosition& p, std::ostream* out) {
    *out << "{" << p.order.toStdString() << " [" << p.top.value_or("-").toStdString() << ", "
         << p.bottom.value_or("-").toStdString() << "] record " << p.record << " area " << p.selected << "}";
}

class WithholdingData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        runtime::Database::setDeletedHidden(true);
        ASSERT_TRUE(datastore::QZPREPARAFICHEROS());
    }
    void TearDown() override {
        runtime::Database::closeAll();
        QDir::setCurrent(previous_);
    }

    static uint32_t addEmployer(const char* number = "0001", const char* name = "García López, Ana",
                                const char* nif = kEmployerNif) {
        return addRecord(kEmployers, {{"NumCliente", number},
                                      {"Nombre", name},
                                      {"Nif", nif},
                                      {"Naf", "281234567890"},
                                      {"SgDomi", "CL"},
                                      {"Domicilio", "Mayor"},
                                      {"NumDomi", "12, 3º B"},
                                      {"Cpostal", "28013"},
                                      {"Localidad", "Madrid"},
                                      {"Provincia", "Madrid"}});
    }
    static uint32_t addCard(const char* relation, const char* document, const char* name) {
        return addRecord(kWorkers, {{"NumTrabaja", QString::fromLatin1(relation).mid(4)},
                                    {"ClaveTra", relation},
                                    {"DniTra", document},
                                    {"NombreTra", name},
                                    {"NafTra", "281122334455"},
                                    {"CateTra", "Cuidadora"},
                                    {"SgTra", "AV"},
                                    {"DomiTra", "de la Constitución"},
                                    {"NumDoTra", "7"},
                                    {"CposTra", "28045"},
                                    {"LocaTra", "Getafe"},
                                    {"ProvinTra", "Madrid"},
                                    {"Antiguedad", runtime::Date(2020, 1, 1)}});
    }
    // A payslip of a relation in a month ("YYYYMM", or anything for a damaged month), made with
    // the NIF given (the employer's by default).
    static uint32_t addPayslip(const char* relation, const char* month, const char* document,
                               const char* name, const char* pay, const char* withholding = "0",
                               const char* socialSecurity = "0", int days = 30,
                               const char* nif = kEmployerNif) {
        const QString key = QString::fromLatin1(relation);
        return addRecord(kPayslips, {{"AnMesNum", QString::fromLatin1(month) + key.left(4)},
                                     {"AnMes", month},
                                     {"ClaveNom", relation},
                                     {"NumTra", key.mid(4)},
                                     {"NifEmpre", nif},
                                     {"Dni", document},
                                     {"Nombre", name},
                                     {"TDias", days},
                                     {"TotDev", dec(pay)},
                                     {"ImpIRPF", dec(withholding)},
                                     {"TotTra", dec(socialSecurity)}});
    }
    // The tables as the main panel leaves them: workers of the employer, payslips of a relation,
    // each on a record of its own.
    static void panelPositions(const char* relation, uint32_t payslip) {
        runtime::WorkArea& workers = runtime::Database::require(kWorkers);
        workers.setOrder(QStringLiteral("CLAVEBAJ2"));
        workers.setScope(QString::fromLatin1(relation).left(4));
        workers.goTop();
        runtime::WorkArea& payslips = runtime::Database::require(kPayslips);
        payslips.setOrder(QStringLiteral("CLAVENOM2"));
        payslips.setScope(QString::fromLatin1(relation));
        payslips.goTo(payslip);
        runtime::Database::require(kEmployers).goTo(1);
        runtime::Database::select(kEmployers);
    }

    QTemporaryDir dir_;
    QString previous_;
};

}  // namespace test_support
