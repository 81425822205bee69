// The batch calculates payslips ahead on worker threads. Whatever the number
// of threads, it must write the same files, show the same boxes in the same
// order and report the same progress as with none, also when a card in the
// middle needs a message or stops the walk.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <thread>

#include "kit/services/MessageScript.h"
#include "payroll/BatchCensus.h"
#include "payroll/BatchPayroll.h"
#include "runtime/Database.h"
#include "runtime/Parallel.h"
#include "tests/payroll/PayrollTestSupport.h"

using namespace payroll;

using payroll_tests::addRecord;
using payroll_tests::dec;
using payroll_tests::Fields;
using runtime::Database;
using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

constexpr int kWorkers = 400;
constexpr int kEmployers = 20;
const QStringList kTables = {"HEMPRESA", "HTRABAJA", "HNOMINA", "HTABLAS"};

QString number(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What one batch left behind.
struct Outcome {
    bool ok = false;
    QStringList shown;
    std::vector<int> progress;
    QByteArray table, index;
};

class BatchThreadsTest : public payroll_tests::PreparedFolderTest {
protected:
    // Cards of every kind the calculation tells apart: whole and partial
    // months, hourly pay, prorated extra pay, pay in kind, a leaving date in
    // the month (another last day: another rate-table choice, made on the GUI
    // thread) and one large family per employer.
    void addCards(int invalidRelationAt, int incoherentAt) {
        for (int e = 2; e <= kEmployers; ++e)
            addRecord("HEMPRESA", {{"NumCliente", Value(number(e))},
                                   {"Nif", Value(QStringLiteral("%1B").arg(e, 9, 10, QLatin1Char('0')))},
                                   {"Nombre", Value(QStringLiteral("EMPLEADOR %1").arg(e))}});
        for (int i = 1; i <= kWorkers; ++i) {
            const QString employer = number((i - 1) % kEmployers + 1);
            Fields f = {{"NumTrabaja", Value(number(i))},
                        {"DniTra", Value(QStringLiteral("%1X").arg(i, 8, 10, QLatin1Char('0')))},
                        {"NombreTra", Value(QStringLiteral("TRABAJADORA %1").arg(i))},
                        {"Antiguedad", i % 11 == 0 ? Date(2026, 3, 16) : Date(2020, 1, 1)},
                        {"Contrato", i % 4 == 0 ? "T" : "I"},
                        {"Jornada", "C"},
                        {"Modo", i % 7 == 0 ? "H" : "M"},
                        {"SalarioFij", Decimal(700 + (i * 37) % 900)},
                        {"IrpfTra", Decimal(i % 3)},
                        {"ClaveTra", Value(employer + number(i))}};
            if (i % 7 == 0) {
                f.push_back({"PrecioHora", dec("9.55")});
                f.push_back({"HorasMes", Decimal(20 + i % 40)});
            }
            if (i % 5 == 0) f.push_back({"FechaB", Date(2026, 3, 17 + i % 13)});
            if (i % 6 == 0) {
                f.push_back({"Prorrata", true});
                f.push_back({"PagasEx", dec("123.45")});
            }
            if (i % 9 == 0) f.push_back({"ValEspecie", dec("50.10")});
            if ((i - 1) / kEmployers == 2) f.push_back({"FamNum", true});
            if (i == invalidRelationAt) f.push_back({"ClaveTra", Value(employer + QStringLiteral("9999"))});
            if (i == incoherentAt) f.push_back({"FechaB", Date(2019, 1, 1)});
            addRecord("HTRABAJA", f);
        }
        Database::closeAll();
        QDir().mkdir("ANTES");
        for (const QString& t : kTables)
            for (const char* ext : {".DBF", ".CDX"}) QFile::copy(t + ext, "ANTES/" + t + ext);
    }

    // The batch of March with at most `threads` worker threads, on the cards
    // as addCards left them.
    Outcome run(int threads, const std::function<void(kit::MessageScript&)>& expect) {
        for (const QString& t : kTables)
            for (const char* ext : {".DBF", ".CDX"}) {
                QFile::remove(t + ext);
                QFile::copy("ANTES/" + t + ext, t + ext);
            }
        for (const QString& t : kTables) EXPECT_NE(Database::use(t, t, runtime::ShareMode::Shared), 0);
        runtime::setWorkerThreadLimit(threads);
        Outcome out;
        {
            kit::MessageScript script;
            expect(script);
            out.ok = QZNOMLOTE("202603", "");
            out.shown = script.shown();
            out.progress = script.progressReported();
        }
        runtime::setWorkerThreadLimit(-1);
        Database::closeAll();
        out.table = contents("HNOMINA.DBF");
        out.index = contents("HNOMINA.CDX");
        return out;
    }

    void expectSameWithAndWithoutThreads(const std::function<void(kit::MessageScript&)>& expect) {
        const Outcome plain = run(0, expect);
        for (int threads : {1, 4, 16}) {
            const Outcome ahead = run(threads, expect);
            EXPECT_EQ(ahead.ok, plain.ok) << threads;
            EXPECT_EQ(ahead.shown, plain.shown) << threads;
            EXPECT_EQ(ahead.progress, plain.progress) << threads;
            EXPECT_TRUE(ahead.table == plain.table) << "HNOMINA.DBF differs with " << threads << " threads";
            EXPECT_TRUE(ahead.index == plain.index) << "HNOMINA.CDX differs with " << threads << " threads";
        }
    }

    static void waitBox(kit::MessageScript& s) { s.wait("Nóminas", "Calculando las nóminas de 03/2026..."); }
};

TEST_F(BatchThreadsTest, EveryPayslipIsTheSameWithAnyNumberOfThreads) {
    addCards(0, 0);
    expectSameWithAndWithoutThreads([](kit::MessageScript& s) {
        waitBox(s);
        s.info("Nóminas", QString::number(kWorkers) + " nómina(s) calculadas.");
    });
    // And the payslips are there: every card had days in March.
    ASSERT_NE(Database::use("HNOMINA", "HNOMINA", runtime::ShareMode::Shared), 0);
    EXPECT_EQ(Database::require("HNOMINA").lastRec(), uint32_t(kWorkers));
}

TEST_F(BatchThreadsTest, ACardThatNeedsAMessageStopsTheBatchWhereTheWalkWouldHave) {
    // Card 250 has no valid relation; card 300 has incoherent dates, but the
    // walk never gets there.
    addCards(250, 300);
    expectSameWithAndWithoutThreads([](kit::MessageScript& s) {
        waitBox(s);
        s.stop("Nóminas", "La trabajadora no tiene una relación válida con su empleador.");
        s.stop("Nóminas", "No se puede calcular TRABAJADORA 250. No se ha guardado ninguna nómina.");
    });
    const Outcome plain = run(0, [](kit::MessageScript& s) {
        waitBox(s);
        s.stop("Nóminas", "La trabajadora no tiene una relación válida con su empleador.");
        s.stop("Nóminas", "No se puede calcular TRABAJADORA 250. No se ha guardado ninguna nómina.");
    });
    ASSERT_EQ(plain.progress.size(), 250u);
    EXPECT_EQ(plain.progress.back(), 249);
    EXPECT_TRUE(plain.table == contents("ANTES/HNOMINA.DBF")) << "nothing may be written";
}

TEST_F(BatchThreadsTest, AnIncoherentCardStopsTheBatchAfterThePayslipsBeforeIt) {
    addCards(0, 300);
    expectSameWithAndWithoutThreads([](kit::MessageScript& s) {
        waitBox(s);
        s.stop("Nóminas", "Fecha de alta/baja incoherente en TRABAJADORA 300. No se ha guardado el lote.");
    });
}

TEST_F(BatchThreadsTest, AWorkerThreadMakesThePayslipTheGuiThreadMakes) {
    addCards(0, 0);
    for (const QString& t : kTables) ASSERT_NE(Database::use(t, t, runtime::ShareMode::Exclusive), 0);
    Database::require("HTABLAS").ordListAdd("HTABLAS.CDX");
    runtime::WorkArea& workers = Database::require("HTRABAJA");
    kit::MessageScript script;
    const BatchCensus census;
    int madeApart = 0, leftToGui = 0;
    for (uint32_t n = 1; n <= uint32_t(kWorkers); ++n) {
        std::optional<Values> apart;
        std::thread worker([&] {
            try {
                apart = QZNOMMODELOAPARTE("202603", n, {});
            } catch (const Database::AccessRefused&) {
            }
        });
        worker.join();
        workers.goTo(n);
        const std::optional<Values> here = QZNOMMODELO("202603");
        ASSERT_TRUE(here) << n;
        if (!apart) {
            // Only a card whose rate table was not chosen yet: the first one
            // and the first of each leaving date.
            ++leftToGui;
            continue;
        }
        ++madeApart;
        EXPECT_EQ(*apart, *here) << "card " << n;
    }
    EXPECT_LE(leftToGui, 14);
    EXPECT_EQ(madeApart + leftToGui, kWorkers);
    EXPECT_TRUE(script.shown().isEmpty()) << script.shown().join('\n').toStdString();
}

}  // namespace
