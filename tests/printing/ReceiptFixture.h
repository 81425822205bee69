#pragma once
// A data folder with one employer, one worker and a payslip of May 2025 as the payroll stores it,
// for the wage receipt's tests: the working folder becomes a fresh temporary folder with the four
// tables prepared and open, as the main panel has them.
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "datastore/TablePreparation.h"
#include "printing/ModuleState.h"
#include "runtime/Database.h"
#include "tests/support/Records.h"

namespace receipt_fixture {

using runtime::Date;
using runtime::Value;
using test_support::addRecord;
using test_support::dec;
using test_support::Fields;

inline const QString kEmployers = QStringLiteral("HEMPRESA");
inline const QString kWorkers = QStringLiteral("HTRABAJA");
inline const QString kPayslips = QStringLiteral("HNOMINA");

inline Fields employerFields() {
    return {{"NumCliente", "0001"},       {"Nif", "012345678Z"},     {"Naf", "280123456789"},
            {"Nombre", "RUIZ GIL, LUIS"}, {"SgDomi", "C/"},          {"Domicilio", "Mayor"},
            {"NumDomi", "12, 3º B"},      {"Cpostal", "28013"},      {"Localidad", "Madrid"},
            {"Provincia", "Madrid"},      {"Telefono", "915550101"}, {"Correo", "luis.ruiz@example.com"}};
}

inline Fields workerFields() {
    return {{"NumTrabaja", "0001"},
            {"DniTra", "X01234567L"},
            {"NombreTra", "GARCÍA LÓPEZ, ANA"},
            {"NafTra", "281234567840"},
            {"Correo", "ana.garcia@example.com"},
            {"MovilTra", "612345678"},
            {"CateTra", "Empleada hogar"},
            {"Antiguedad", Date(2023, 3, 1)},
            {"Contrato", "I"},
            {"Modo", "M"},
            {"SalarioFij", dec("1184.00")},
            {"ClaveTra", "00010001"}};
}

// A monthly payslip of May 2025 with its rates, benefits and contribution period stored.
inline Fields payslipFields() {
    return {{"AnMesNum", "2025050001"},
            {"NifEmpre", "012345678Z"},
            {"NumTra", "0001"},
            {"Dni", "X01234567L"},
            {"Nombre", "GARCÍA LÓPEZ, ANA"},
            {"TDias", 31},
            {"Contrato", "I"},
            {"Modo", "M"},
            {"Salario", dec("1184.00")},
            {"PagaE", dec("197.33")},
            {"Especie", dec("0")},
            {"TotDev", dec("1381.33")},
            {"BaseCC", dec("1381.33")},
            {"CuotaCCE", dec("325.99")},
            {"CuotaCCT", dec("64.92")},
            {"CuotaDeE", dec("75.97")},
            {"CuotaDeT", dec("21.41")},
            {"CuotaFoE", dec("2.76")},
            {"CuotaMEIE", dec("9.25")},
            {"CuotaMEIT", dec("1.80")},
            {"CuotaProE", dec("20.72")},
            {"TotEmp", dec("434.69")},
            {"TotTra", dec("88.13")},
            {"PorIRPF", dec("2.00")},
            {"ImpIRPF", dec("27.63")},
            {"Liquido", dec("1265.57")},
            {"ClaveNom", "00010001"},
            {"AnMes", "202505"},
            {"TipoCC", dec("23.60")},
            {"TipoCCT", dec("4.70")},
            {"TipoDeE", dec("5.50")},
            {"TipoDeT", dec("1.55")},
            {"TipoFoE", dec("0.20")},
            {"TipoMEIE", dec("0.67")},
            {"TipoMEIT", dec("0.13")},
            {"TipoProfE", dec("1.50")},
            {"TiposOK", true},
            {"BenGen", true},
            {"BenDes", true},
            {"BenFog", true},
            {"BenOK", true},
            {"BenPctCC", dec("20.00")},
            {"BenPctDe", dec("80.00")},
            {"BenPctFo", dec("80.00")},
            {"BenImpCC", dec("65.20")},
            {"BenImpDe", dec("60.78")},
            {"BenImpFo", dec("2.21")},
            {"BenTotal", dec("128.19")},
            {"EmpNeto", dec("306.50")},
            {"CotDesde", Date(2025, 5, 1)},
            {"CotHasta", Date(2025, 5, 31)}};
}

// Fields with some replaced.
inline Fields with(Fields fields, const Fields& changes) {
    for (const auto& [name, value] : changes) {
        bool replaced = false;
        for (auto& field : fields)
            if (QString::fromLatin1(field.first) == QString::fromLatin1(name)) {
                field.second = value;
                replaced = true;
            }
        if (!replaced) fields.emplace_back(name, value);
    }
    return fields;
}

class ReceiptData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(signatures_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        runtime::Database::setDeletedHidden(true);
        ASSERT_TRUE(datastore::QZPREPARAFICHEROS());
        printing::resetModuleState();
        printing::moduleState().signatureFolder = signatures_.path();
    }
    void TearDown() override {
        printing::resetModuleState();
        runtime::Database::closeAll();
        QDir::setCurrent(previous_);
    }

    // The employer, the worker and the payslip (with changes), the payslip made current.
    uint32_t addReceipt(const Fields& payslipChanges = {}, const Fields& workerChanges = {},
                        const Fields& employerChanges = {}) {
        addRecord(kEmployers, with(employerFields(), employerChanges));
        addRecord(kWorkers, with(workerFields(), workerChanges));
        const uint32_t record = addRecord(kPayslips, with(payslipFields(), payslipChanges));
        runtime::Database::require(kPayslips).goTo(record);
        return record;
    }

    QTemporaryDir dir_, signatures_;
    QString previous_;
};

}  // namespace receipt_fixture
