#include "printing/Receipt.h"

#include "kit/services/MessageBox.h"
#include "printing/Contacts.h"
#include "printing/ModuleState.h"
#include "printing/ReceiptLayout.h"
#include "printing/Signature.h"
#include "records/NumberChecks.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace printing {

namespace {

using runtime::Database;

const QString kTitle = QStringLiteral("Recibo");

// The runtime's VAL of a short text: its leading number, 0 when none.
int leadingNumber(const QString& text) {
    int value = 0;
    const QString digits = text.trimmed();
    for (const QChar c : digits) {
        if (!c.isDigit()) break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

QString textOf(const runtime::WorkArea& area, const char* field) {
    const runtime::Value value = area.fieldGet(QString::fromLatin1(field));
    return value.isCharacter() ? value.text() : QString();
}

// A second, shared and read-only opening of an open table under `alias`, without its index files
// (their key expressions name the table by its own alias), closed again when done.
class SecondOpening {
public:
    SecondOpening(const QString& table, const QString& alias) : alias_(alias) {
        runtime::WorkArea* open = Database::area(table);
        if (!open) return;
        const QString file = open->fileName();
        const runtime::SettingsGuard settings;
        Database::setAutoOpen(false);
        try {
            opened_ = Database::use(file, alias, runtime::ShareMode::Shared, true) != 0;
        } catch (const runtime::RuntimeError&) {
            opened_ = false;
        }
    }
    ~SecondOpening() {
        if (!opened_) return;
        try {
            Database::close(alias_);
        } catch (const runtime::RuntimeError&) {
            // A read-only area has nothing to lose on its close.
        }
    }
    SecondOpening(const SecondOpening&) = delete;
    SecondOpening& operator=(const SecondOpening&) = delete;

    bool opened() const { return opened_; }
    runtime::WorkArea& area() const { return Database::require(alias_); }

    // Walks from the top in record order to the first record not deleted whose field equals the
    // key; false (at the end) when none does.
    bool find(const QString& field, const QString& key) const {
        runtime::WorkArea& a = area();
        for (a.goTop(); !a.eof(); a.skip()) {
            if (a.deleted()) continue;
            const runtime::Value value = a.fieldGet(field);
            if (value.isCharacter() && value.text() == key) return true;
        }
        return false;
    }

private:
    QString alias_;
    bool opened_ = false;
};

}  // namespace

std::optional<ReceiptDocument> buildReceipt() {
    const runtime::SelectGuard selection;
    const int startArea = Database::selected();
    runtime::WorkArea* payslips = Database::area(QStringLiteral("HNOMINA"));
    if (!payslips) {
        kit::MsgInfo(QStringLiteral("No hay una nómina seleccionada."), kTitle);
        return std::nullopt;
    }
    if (payslips->eof() || payslips->bof() || payslips->deleted()) {
        kit::MsgInfo(QStringLiteral("Seleccione una nómina para ver su recibo."), kTitle);
        return std::nullopt;
    }
    const payroll::Values payslip = payroll::QZREGISTRO(QStringLiteral("HNOMINA"));
    const auto text = [&](const char* field) {
        const runtime::Value value = QZRN(payslip, QString::fromLatin1(field));
        return value.isCharacter() ? value.text() : QString();
    };
    const auto number = [&](const char* field) {
        const runtime::Value value = QZRN(payslip, QString::fromLatin1(field));
        return value.isNumeric() ? value.number() : runtime::Decimal();
    };
    const QString key = text("ClaveNom");
    QString yearMonth = text("AnMes");
    if (yearMonth.trimmed().isEmpty()) yearMonth = text("AnMesNum").left(6);
    const int year = leadingNumber(yearMonth.left(4));
    const int month = leadingNumber(yearMonth.mid(4, 2));
    if (key.trimmed().size() != 8 || yearMonth.trimmed().size() != 6 || year < 1900 || month < 1 ||
        month > 12) {
        kit::MsgStop(QStringLiteral("La nómina no tiene una clave o un mes valido. No se genera el recibo."),
                     kTitle);
        return std::nullopt;
    }

    bool employerLinked = false, workerLinked = false;
    EmployerCard employer;
    WorkerCard worker;
    {
        const SecondOpening cards(QStringLiteral("HEMPRESA"), QStringLiteral("QZRE"));
        if (!cards.opened()) {
            kit::MsgStop(QStringLiteral("No se puede leer la ficha del empleador."), kTitle);
            return std::nullopt;
        }
        if (cards.find(QStringLiteral("NumCliente"), key.left(4))) {
            const runtime::WorkArea& a = cards.area();
            employerLinked = records::QZNORM(textOf(a, "Nif")) == records::QZNORM(text("NifEmpre"));
            if (employerLinked) {
                employer.nombre = textOf(a, "Nombre");
                employer.nif = textOf(a, "Nif");
                employer.naf = textOf(a, "Naf");
                employer.address =
                    QStringList{textOf(a, "SgDomi").trimmed(), textOf(a, "Domicilio").trimmed(),
                                textOf(a, "NumDomi").trimmed()}
                        .join(QLatin1Char(' '));
                employer.town =
                    textOf(a, "Cpostal").trimmed() + QLatin1Char(' ') + textOf(a, "Localidad").trimmed();
                employer.provincia = textOf(a, "Provincia");
                employer.correo = textOf(a, "Correo");
                employer.telefono = textOf(a, "Telefono");
            }
        }
    }
    Database::select(startArea);
    {
        const SecondOpening cards(QStringLiteral("HTRABAJA"), QStringLiteral("QZRT"));
        if (!cards.opened()) {
            kit::MsgStop(QStringLiteral("No se puede leer la ficha de la trabajadora."), kTitle);
            return std::nullopt;
        }
        if (cards.find(QStringLiteral("ClaveTra"), key)) {
            const runtime::WorkArea& a = cards.area();
            workerLinked = records::QZNORM(textOf(a, "DniTra")) == records::QZNORM(text("Dni"));
            if (workerLinked) {
                worker.nafTra = textOf(a, "NafTra");
                worker.cateTra = textOf(a, "CateTra");
                const runtime::Value since = a.fieldGet(QStringLiteral("Antiguedad"));
                if (since.isDate()) worker.antiguedad = since.date();
                worker.correo = textOf(a, "Correo");
                worker.movilTra = textOf(a, "MovilTra");
                worker.contrato = textOf(a, "Contrato");
                const runtime::Value price = a.fieldGet(QStringLiteral("PrecioHora"));
                if (price.isNumeric()) worker.precioHora = price.number();
            }
        }
    }
    Database::select(startArea);
    if (!employerLinked || !workerLinked) {
        kit::MsgStop(QStringLiteral(
                         "No se pueden vincular las fichas del empleador y la trabajadora con esta nómina.") +
                         runtime::kCrLf +
                         QStringLiteral("Revise sus claves y documentos. No se genera el recibo."),
                     kTitle);
        return std::nullopt;
    }

    const bool ratesStored = QZRN(payslip, QStringLiteral("TiposOK")).isLogical() &&
                             QZRN(payslip, QStringLiteral("TiposOK")).logical();
    const QString warning =
        ratesStored ? QString()
                    : QStringLiteral("Tipos de Seguridad Social no guardados: se muestran como --.");
    ReceiptDocument receipt;
    PrintedDocument& doc = receipt.document;
    doc.title = kReceiptTitlePrefix + text("Nombre").trimmed() + QStringLiteral(" - ") + yearMonth;
    doc.orientation = kit::PageOrientation::Portrait;
    doc.boldBigFont = false;
    doc.messageTitle = kTitle;
    PrintPage page = QZRDIS(payslip, employer, worker, periodText(year, month),
                            number("TotTra") + number("ImpIRPF"), warning);
    const QString signature = QZFIRMAARCHIVO(employer.nif, signatureFolder());
    if (!signature.isEmpty()) QZRO(page, 'I', 40, 606, 182, 25, signature, 0, QLatin1Char('C'));
    doc.pages.push_back(std::move(page));
    receipt.contacts = {doc.title, employer.correo, employer.telefono, worker.correo, worker.movilTra};
    return receipt;
}

void QZRECIBO() {
    std::optional<ReceiptDocument> receipt = buildReceipt();
    if (!receipt) return;
    QZPRVCONTACTOS(receipt->contacts);
    printDocument(receipt->document);
}

}  // namespace printing
