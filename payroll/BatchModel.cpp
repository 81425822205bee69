// Building one payslip of the batch, the existing payslips of a month, the
// recovery folder and the value equality of the checks.
#include <map>
#include <optional>

#include "runtime/Text.h"

#include "datastore/DataDictionary.h"
#include "dbf/FileSeam.h"
#include "kit/services/MessageBox.h"
#include "payroll/BatchCensus.h"
#include "payroll/BatchPayroll.h"
#include "payroll/PayslipCalc.h"
#include "payroll/PeriodRules.h"
#include "runtime/Clock.h"
#include "runtime/Cp1252.h"
#include "runtime/Database.h"
#include "runtime/FieldValue.h"
#include "runtime/Paths.h"
#include "runtime/RuntimeError.h"

namespace payroll {

using runtime::Database;
using runtime::Decimal;
using runtime::Value;
using runtime::WorkArea;

namespace {

const QString kTitle = QStringLiteral("Nóminas");

// A value that is not text reads as an empty string, so a comparison with a month or a number does
// not match instead of raising an error.
QString textField(WorkArea& area, const QString& field) {
    const Value v = area.fieldGet(field);
    return v.isCharacter() ? v.text() : QString();
}

// The fields every payslip of the batch is built from, their places found once.
struct ModelFields {
    const QString nomina = QStringLiteral("HNOMINA");
    const QString trabaja = QStringLiteral("HTRABAJA");
    FieldKey nom(const char* name) const { return FieldKey(nomina, QString::fromLatin1(name)); }
    FieldKey tra(const char* name) const { return FieldKey(trabaja, QString::fromLatin1(name)); }

    const FieldKey antiguedad = tra("Antiguedad"), fechaB = tra("FechaB"), claveTra = tra("ClaveTra"),
                   numTrabaja = tra("NumTrabaja"), salarioFij = tra("SalarioFij"), prorrata = tra("Prorrata"),
                   pagasEx = tra("PagasEx"), valEspecie = tra("ValEspecie"), irpfTra = tra("IrpfTra"),
                   modo = tra("Modo"), precioHora = tra("PrecioHora"), horasMesTra = tra("HorasMes"),
                   dniTra = tra("DniTra"), nombreTra = tra("NombreTra"), contratoTra = tra("Contrato");
    const FieldKey anMesNum = nom("AnMesNum"), anMes = nom("AnMes"), claveNom = nom("ClaveNom"),
                   numTra = nom("NumTra"), nifEmpre = nom("NifEmpre"), dni = nom("Dni"),
                   nombre = nom("Nombre"), contrato = nom("Contrato"), modoNom = nom("Modo"),
                   horasMes = nom("HorasMes"), cotDesde = nom("CotDesde"), cotHasta = nom("CotHasta"),
                   tDias = nom("TDias"), retMes = nom("RetMes"), salario = nom("Salario"),
                   pagaE = nom("PagaE"), especie = nom("Especie"), porIrpf = nom("PorIRPF");
};

// Built on the first call and shared from then on. The language makes that first construction safe
// when several worker threads arrive together.
const ModelFields& modelFields() {
    static const ModelFields fields;
    return fields;
}

// The fields of a worker card by name. Under the batch census the card is
// read once as values, which its calculation reads again; otherwise (or when
// the table lacks a field of its dictionary) from the work area.
class CardFields {
public:
    explicit CardFields(WorkArea& area) : area_(&area) {
        const BatchCensus* census = BatchCensus::active();
        // The pointer leads to the card this thread's census memory holds, so a CardFields must
        // not be used after the same thread has asked the census for another record. At end of
        // file the work area is read instead.
        if (census && census->cardsHaveEveryField() && !area.eof()) values_ = &census->card(area.recNo());
    }
    // The census's card at recno, with no work area behind it.
    CardFields(const BatchCensus& census, uint32_t recno) : values_(&census.card(recno)) {}
    // Positions count from 1, and 0 means that the values cannot answer, either because there are
    // none or because the dictionary lacks the field. The read then goes by name to the work area,
    // and a card built from the census alone has none, so it throws AccessRefused.
    Value get(const FieldKey& key) const {
        static const Dictionary& dict = payroll::dictionary(QStringLiteral("HTRABAJA"));
        const int pos = values_ ? key.posIn(dict) : 0;
        if (pos != 0) return (*values_)[size_t(pos - 1)];
        if (!area_) throw runtime::Database::AccessRefused{};
        return area_->fieldGet(key.name());
    }
    QString text(const FieldKey& key) const {
        const Value v = get(key);
        return v.isCharacter() ? v.text() : QString();
    }
    Decimal number(const FieldKey& key) const {
        const Value v = get(key);
        return v.isNumeric() ? v.number() : Decimal(0);
    }

private:
    WorkArea* area_ = nullptr;
    const Values* values_ = nullptr;
};

// Walks a table by record number, deleted records included, and puts its
// record pointer back afterwards.
template <class F>
void walkRecords(WorkArea& area, F&& visit) {
    runtime::RecordGuard putBack(area);
    const uint32_t count = area.lastRec();
    for (uint32_t n = 1; n <= count; ++n) {
        area.goTo(n);
        if (!visit(n)) break;
    }
}

// The record numbers of the employers that are not deleted with this number.
std::vector<uint32_t> employerRecords(const QString& number) {
    if (const BatchCensus* census = BatchCensus::active()) return census->employersWithNumber(number);
    WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
    std::vector<uint32_t> found;
    walkRecords(employers, [&](uint32_t n) {
        if (!employers.deleted() &&
            runtime::trimRight(textField(employers, QStringLiteral("NumCliente"))) == number)
            found.push_back(n);
        return true;
    });
    return found;
}

// The Nif of the employer at recno. On the GUI thread the employer record
// becomes current; a worker thread reads the census.
Value employerNif(uint32_t recno) {
    // A thread that is refused the tables can answer only from the census. Without a census or a
    // Nif field it throws, and the payslip is left for the GUI thread to make.
    if (Database::refusedHere()) {
        const BatchCensus* census = BatchCensus::active();
        const Value* nif = census ? census->employerNif(recno) : nullptr;
        if (!nif) throw Database::AccessRefused{};
        return *nif;
    }
    WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
    employers.goTo(recno);
    return employers.fieldGet(QStringLiteral("Nif"));
}

std::optional<Values> buildModel(const QString& month, const CardFields& card, Values storage = {});

}  // namespace

bool QZVALORIGUAL(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::Character: {
            // Compared in place: the texts without their trailing blanks.
            const auto rtrimmed = [](const QString& t) {
                qsizetype end = t.size();
                while (end > 0 && t.at(end - 1) == u' ') --end;
                return QStringView(t).left(end);
            };
            return rtrimmed(a.text()) == rtrimmed(b.text());
        }
        case Value::Kind::Numeric: {
            static const Decimal tolerance = Decimal::fromScaled(1, 5);  // 0.00001
            const Decimal& x = a.number();
            const Decimal& y = b.number();
            // With the same scale of at most 5 decimals, any difference is at
            // least 0.00001, so the values agree exactly when their digits do
            // (mantissas far from the limits, so the subtraction could not overflow).
            constexpr __int128 kSafe = static_cast<__int128>(1) << 120;
            if (x.scale() == y.scale() && x.scale() <= 5 && x.mantissa() < kSafe && x.mantissa() > -kSafe &&
                y.mantissa() < kSafe && y.mantissa() > -kSafe)
                return x.mantissa() == y.mantissa();
            return (x - y).abs() < tolerance;
        }
        default:
            return a == b;
    }
}

namespace {

// The existing payslips as a walk of the work area by record number finds
// them, each field read by name (for a table whose fields are not the texts
// the batch's own walk reads).
std::vector<ExistingPayslip> walkedDuplicates(const QString& month, const QString& relationKey) {
    WorkArea& payslips = Database::require(QStringLiteral("HNOMINA"));
    std::vector<ExistingPayslip> found;
    walkRecords(payslips, [&](uint32_t n) {
        if (payslips.deleted() || textField(payslips, QStringLiteral("AnMes")) != month) return true;
        const QString key = textField(payslips, QStringLiteral("ClaveNom"));
        if (!relationKey.isEmpty() && key != relationKey) return true;
        found.push_back(
            {key, month, {}, runtime::trimRight(textField(payslips, QStringLiteral("Nombre"))), n});
        return true;
    });
    return found;
}

const dbf::FieldInfo* textFieldInfo(const WorkArea& area, const char* name) {
    const int pos = area.fieldPos(QString::fromLatin1(name));
    const dbf::FieldInfo* f = pos == 0 ? nullptr : &area.table().fields()[size_t(pos - 1)];
    return f && f->type == 'C' ? f : nullptr;
}

std::string_view bytesOf(std::string_view record, const dbf::FieldInfo& f) {
    return record.substr(f.offset, f.width);
}

// Each employer number's text for the list: the name of the first employer
// not deleted with that number, and the number.
std::map<QString, QString> employerTexts() {
    WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
    const int numberPos = employers.fieldPos(QStringLiteral("NumCliente"));
    const int namePos = employers.fieldPos(QStringLiteral("Nombre"));
    std::map<QString, QString> texts;
    if (numberPos == 0 || namePos == 0) {  // read by name, which raises as the walk did
        walkRecords(employers, [&](uint32_t) {
            if (!employers.deleted())
                texts.try_emplace(runtime::trimRight(textField(employers, QStringLiteral("NumCliente"))),
                                  runtime::trimRight(textField(employers, QStringLiteral("Nombre"))));
            return true;
        });
        return texts;
    }
    const dbf::FieldInfo& number = employers.table().fields()[size_t(numberPos - 1)];
    const dbf::FieldInfo& name = employers.table().fields()[size_t(namePos - 1)];
    const auto text = [](const dbf::FieldInfo& f, std::string_view record) {
        const Value v = runtime::valueFromField(f, bytesOf(record, f));
        return v.isCharacter() ? v.text() : QString();
    };
    runtime::raiseIfFailed(employers.table().forEachRecord([&](uint32_t, std::string_view record) {
        if (record[0] != '*')
            texts.try_emplace(runtime::trimRight(text(number, record)),
                              runtime::trimRight(text(name, record)));
        return dbf::Status::ok();
    }));
    return texts;
}

}  // namespace

// One pass over the payslip records as stored, read in large chunks by record
// number: a record is the month's when its stored month is the month's bytes.
std::vector<ExistingPayslip> QZNOMDUPLICADAS(const QString& month, const QString& relationKey) {
    WorkArea& payslips = Database::require(QStringLiteral("HNOMINA"));
    const dbf::FieldInfo* monthField = textFieldInfo(payslips, "AnMes");
    const dbf::FieldInfo* keyField = textFieldInfo(payslips, "ClaveNom");
    const dbf::FieldInfo* nameField = textFieldInfo(payslips, "Nombre");
    const std::optional<std::string> monthBytes = storedText(month);
    const std::optional<std::string> keyBytes = storedText(relationKey);
    std::vector<ExistingPayslip> found;
    if (!monthField || !keyField || !nameField || !monthBytes || !keyBytes) {
        found = walkedDuplicates(month, relationKey);
    } else {
        runtime::raiseIfFailed(payslips.table().forEachRecord([&](uint32_t n, std::string_view record) {
            if (record[0] == '*' || bytesOf(record, *monthField) != *monthBytes) return dbf::Status::ok();
            const std::string_view key = bytesOf(record, *keyField);
            if (!relationKey.isEmpty() && key != *keyBytes) return dbf::Status::ok();
            found.push_back({runtime::fromCp1252(key),
                             month,
                             {},
                             runtime::trimRight(runtime::fromCp1252(bytesOf(record, *nameField))),
                             n});
            return dbf::Status::ok();
        }));
    }
    if (found.empty()) return found;
    const std::map<QString, QString> employers = employerTexts();
    for (ExistingPayslip& entry : found) {
        const QString number = entry.relationKey.left(4);
        const auto it = employers.find(number);
        entry.employer =
            it == employers.end() ? number : it->second + QStringLiteral(" (") + number + QStringLiteral(")");
    }
    return found;
}

// Gives one line per payslip, such as "Name (0012) / Worker [00120034]", each ended by a line
// break.
QString QZDUPTEXTO(const std::vector<ExistingPayslip>& existing) {
    QString text;
    for (const ExistingPayslip& e : existing)
        text += e.employer + QStringLiteral(" / ") + e.worker + QStringLiteral(" [") + e.relationKey +
                QStringLiteral("]\r\n");
    return text;
}

// Through the file seam, as every file the batch writes: the folder's entry
// is part of what a power cut can lose.
QString QZTMPNOM() {
    dbf::Env* env = dbf::Env::current();
    if (!env->exists("RECUPERACION")) (void)env->makeDir("RECUPERACION");
    for (int counter = 1; counter <= 9999; ++counter) {
        const QDateTime now = runtime::Clock::now();
        const QString name = QStringLiteral("RECUPERACION\\NOM") +
                             now.toString(QStringLiteral("yyyyMMddhhmmss")) +
                             QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
        const std::string path = runtime::fsPath(name).toStdString();
        if (env->exists(path)) continue;
        (void)env->makeDir(path);
        return env->exists(path) ? name + QStringLiteral("\\") : QString();
    }
    return {};
}

// Works on the record HTRABAJA stands on, so the caller must position it first. The result is
// empty when the card is refused.
std::optional<Values> QZNOMMODELO(const QString& month) {
    return buildModel(month, CardFields(Database::require(QStringLiteral("HTRABAJA"))));
}

// The worker thread's way to the same calculation. It either returns a finished payslip or throws,
// and a thrown card is made again on the GUI thread. The storage is an earlier payslip whose
// memory may be used again; its contents do not matter.
Values QZNOMMODELOAPARTE(const QString& month, uint32_t recno, Values storage) {
    // Both guards must be in place before buildModel runs, as they cover everything it calls on
    // this thread and end with this function.
    const Database::RefusedHere noTables;
    const kit::MessagesRefusedHere noBoxes;
    const BatchCensus* census = BatchCensus::active();
    if (!census || !census->cardsHaveEveryField()) throw Database::AccessRefused{};
    // A text of this thread's own: every payslip holds the month.
    const QString ownMonth(month.constData(), month.size());
    std::optional<Values> payslip = buildModel(ownMonth, CardFields(*census, recno), std::move(storage));
    // Every refusal shows a message; one without is left to the GUI thread too.
    if (!payslip) throw Database::AccessRefused{};
    return std::move(*payslip);
}

namespace {

std::optional<Values> buildModel(const QString& month, const CardFields& card, Values storage) {
    const ModelFields& f = modelFields();
    const std::optional<MonthDates> dates =
        QZFECHASNOM(month, card.get(f.antiguedad).date(), card.get(f.fechaB).date());
    if (!dates) return std::nullopt;

    const QString key = card.text(f.claveTra).trimmed();
    const QString workerNumber = card.text(f.numTrabaja).trimmed();
    if (key.size() != 8 || key.left(4).trimmed().isEmpty() || workerNumber.isEmpty() ||
        key.right(4) != workerNumber) {
        kit::MsgStop(QStringLiteral("La trabajadora no tiene una relación válida con su empleador."), kTitle);
        return std::nullopt;
    }
    const std::vector<uint32_t> employer = employerRecords(key.left(4));
    if (employer.size() != 1) {
        kit::MsgStop(QStringLiteral("No hay un único empleador para esta relación."), kTitle);
        return std::nullopt;
    }
    const Value nif = employerNif(employer.front());

    const int year = month.left(4).toInt();
    const int monthNumber = month.mid(4, 2).toInt();
    const bool wholeMonth = dates->days == runtime::Date::daysInMonth(year, monthNumber);
    Decimal salary = card.number(f.salarioFij);
    const Decimal extra = card.get(f.prorrata).logical() ? card.number(f.pagasEx) : Decimal(0);
    const Decimal inKind = card.number(f.valEspecie);
    const Decimal irpf = card.number(f.irpfTra);
    if (salary.isNegative() || extra.isNegative() || inKind.isNegative() || irpf.isNegative() ||
        irpf > Decimal(100)) {
        kit::MsgStop(QStringLiteral("Revise salario, pagas, especie e IRPF de la ficha."), kTitle);
        return std::nullopt;
    }
    const QString mode = card.text(f.modo);
    const bool hourly = mode == QStringLiteral("H");
    if (hourly) {
        const Decimal price = card.number(f.precioHora);
        const Decimal hours = card.number(f.horasMesTra);
        if (price.sign() <= 0 || hours.sign() <= 0) {
            kit::MsgStop(
                QStringLiteral("Con salario por horas la ficha necesita precio hora y horas al mes."),
                kTitle);
            return std::nullopt;
        }
        salary = (price * hours).round2();
    }
    // The month factor days / 30 applied as amount x days / 30, exactly.
    const auto forMonth = [&](const Decimal& amount) {
        return wholeMonth ? amount.round2() : (amount * Decimal(dates->days)).div(Decimal(30), 2);
    };

    static const Dictionary& dict = payroll::dictionary(QStringLiteral("HNOMINA"));
    // Copying the empty record made once is cheaper than making it per
    // payslip; one per thread, as its blank texts are.
    thread_local const Values empty = payroll::emptyValues(dict);
    Values payslip = std::move(storage);
    payslip = empty;
    setValue(dict, payslip, f.anMesNum, Value(month + key.left(4)));
    setValue(dict, payslip, f.anMes, Value(month));
    setValue(dict, payslip, f.claveNom, card.get(f.claveTra));
    setValue(dict, payslip, f.numTra, card.get(f.numTrabaja));
    setValue(dict, payslip, f.nifEmpre, Value(nif));
    setValue(dict, payslip, f.dni, card.get(f.dniTra));
    setValue(dict, payslip, f.nombre, card.get(f.nombreTra));
    setValue(dict, payslip, f.contrato, card.get(f.contratoTra));
    setValue(dict, payslip, f.modoNom, card.get(f.modo));
    setValue(dict, payslip, f.horasMes, Value(hourly ? card.number(f.horasMesTra) : Decimal(0)));
    setValue(dict, payslip, f.cotDesde, Value(dates->from));
    setValue(dict, payslip, f.cotHasta, Value(dates->to));
    setValue(dict, payslip, f.tDias, Value(dates->days));
    setValue(dict, payslip, f.retMes, Value(salary + extra + inKind));
    setValue(dict, payslip, f.salario, Value(forMonth(salary)));
    setValue(dict, payslip, f.pagaE, Value(forMonth(extra)));
    setValue(dict, payslip, f.especie, Value(forMonth(inKind)));
    setValue(dict, payslip, f.porIrpf, Value(irpf));
    // A refused payslip is dropped, so it is calculated in place.
    if (!calculatePayslipInPlace(payslip)) return std::nullopt;
    return payslip;
}

}  // namespace

}  // namespace payroll
