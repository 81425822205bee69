#include "printing/WithholdingCertificate.h"

#include <QStringList>

#include "kit/services/MessageBox.h"
#include "printing/ScopedOrder.h"
#include "printing/Signature.h"
#include "printing/WithholdingPeriods.h"

namespace printing {

using runtime::Database;
using runtime::Decimal;
using runtime::WorkArea;

namespace {

QString trimmed(const WorkArea& area, const char* field) {
    return fieldText(area, field).trimmed();
}

// The fields' trimmed texts joined by single blanks (an empty one adds no blank).
QString joined(const WorkArea& area, std::initializer_list<const char*> fields) {
    QStringList parts;
    for (const char* field : fields)
        if (const QString part = trimmed(area, field); !part.isEmpty()) parts << part;
    return parts.join(QLatin1Char(' '));
}

QString townLine(const QString& postcode, const QString& town, const QString& province) {
    return postcode + QLatin1Char('-') + town + QStringLiteral(" (") + province + QLatin1Char(')');
}

struct Worker {
    QString name, document, affiliation, category, address, town;
};

// The worker of the payslip from her card (relation key: employer number + NumTra), or the
// payslip's name and document when there is no card.
Worker workerOf(const WorkArea& payslip, const QString& employerNumber) {
    Worker worker{trimmed(payslip, "Nombre"), trimmed(payslip, "Dni"), {}, {}, {}, {}};
    WorkArea& cards = Database::require(QStringLiteral("HTRABAJA"));
    const ScopedOrder read(cards, QStringLiteral("CLAVETRA"), std::nullopt);
    if (!cards.seek(employerNumber + fieldText(payslip, "NumTra"))) return worker;
    worker.name = trimmed(cards, "NombreTra");
    worker.document = trimmed(cards, "DniTra");
    worker.affiliation = trimmed(cards, "NafTra");
    worker.category = trimmed(cards, "CateTra");
    worker.address = joined(cards, {"SgTra", "DomiTra", "NumDoTra"});
    worker.town = townLine(trimmed(cards, "CposTra"), trimmed(cards, "LocaTra"), trimmed(cards, "ProvinTra"));
    return worker;
}

struct YearSums {
    Decimal pay, withholding, socialSecurity;
};

// Every payslip of the document in the employer's year, whatever its month characters; nothing
// when there is none.
std::optional<YearSums> yearSums(const QString& year, const QString& nif, const QString& document) {
    WorkArea& payslips = Database::require(kPayslipTable);
    const ScopedOrder read(payslips, kIrpfTag, yearScope(year, nif));
    const QString key = yearScope(year, nif) + document;
    if (!payslips.seek(key)) return std::nullopt;
    YearSums sums;
    for (; !payslips.eof() && fieldText(payslips, "AnMesNum").left(4) == year &&
           fieldText(payslips, "NifEmpre") == nif && fieldText(payslips, "Dni") == document;
         payslips.skip()) {
        sums.pay += fieldNumber(payslips, "TotDev");
        sums.withholding += fieldNumber(payslips, "ImpIRPF");
        sums.socialSecurity += fieldNumber(payslips, "TotTra");
    }
    return sums;
}

void small(PrintPage& page, double x, double y, double width, const QString& content) {
    QZRO(page, 'T', x, y, width, 10, content, 8, 'L');
}

void heading(PrintPage& page, double x, double y, double width, const QString& content) {
    QZRO(page, 'T', x, y, width, 10, content, 10, 'L');
}

void box(PrintPage& page, double x, double y, double width, double height) {
    QZRO(page, 'B', x, y, width, height, {}, 8, 'L');
}

void amount(PrintPage& page, double y, const Decimal& value) {
    QZRO(page, 'T', 260, y, 109, 10, pictureText(value, kAmountPicture), 8, 'R');
}

PrintPage certificatePage(const QString& year, const WorkArea& employer, const Worker& worker,
                          const YearSums& sums) {
    const QString name = trimmed(employer, "Nombre"), nif = trimmed(employer, "Nif");
    PrintPage page;
    QZRO(page, 'T', 28, 30, 539, 12,
         QStringLiteral("CERTIFICADO DE RETENCIONES E INGRESOS A CUENTA IRPF EJERCICIO ") + year, 10, 'C');
    box(page, 28, 46, 539, 764);

    heading(page, 60, 62, 300, QStringLiteral("1. DATOS DEL EXPEDIDOR DEL CERTIFICADO"));
    box(page, 57, 74, 482, 96);
    small(page, 65, 88, 80, QStringLiteral("Nombre.....................:"));
    small(page, 145, 88, 238, name);
    small(page, 388, 88, 72, QStringLiteral("D.N.I. o N.I.F.......:"));
    small(page, 462, 88, 75, nif);
    small(page, 65, 102, 80, QStringLiteral("Cargo en la empresa :"));
    small(page, 145, 102, 100, QStringLiteral("Titular"));
    small(page, 94, 124, 443,
          QStringLiteral(
              "     C E R T I F I C O , que de acuerdo con los antecedentes que obran en mi poder, resulta"));
    small(page, 94, 138, 443,
          QStringLiteral(
              "que el/la trabajador/a que se detalla, figura en el Resumen Anual de Retenciones e Ingresos"));
    small(page, 94, 152, 443,
          QStringLiteral("a cuenta del I.R.P.F., Modelo 190 con los importes que se expresan más abajo:"));

    heading(page, 60, 186, 300, QStringLiteral("2. DATOS DEL EMPLEADOR"));
    box(page, 57, 200, 482, 84);
    small(page, 65, 214, 86, QStringLiteral("Nombre o razón social :"));
    small(page, 153, 214, 228, name);
    small(page, 383, 214, 76, QStringLiteral("N.I.F. o C.I.F............:"));
    small(page, 471, 214, 66, nif);
    small(page, 65, 228, 86, QStringLiteral("Domicilio Social............:"));
    small(page, 153, 228, 228, joined(employer, {"SgDomi", "Domicilio", "NumDomi"}));
    small(page, 383, 228, 76, QStringLiteral("Cód.Cta.Cotizac......:"));
    small(page, 462, 228, 75, trimmed(employer, "Naf"));
    small(page, 150, 242, 231,
          townLine(trimmed(employer, "Cpostal"), trimmed(employer, "Localidad"),
                   trimmed(employer, "Provincia")));
    small(page, 383, 242, 76, QStringLiteral("Actividad económica:"));
    small(page, 462, 242, 75, QStringLiteral("Personal doméstico"));

    heading(page, 60, 300, 300, QStringLiteral("3. DATOS DE LA TRABAJADORA"));
    box(page, 57, 314, 482, 56);
    small(page, 65, 328, 75, QStringLiteral("Nombre...............:"));
    small(page, 142, 328, 239, worker.name);
    small(page, 383, 328, 89, QStringLiteral("D.N.I. o N.I.F..........:"));
    small(page, 474, 328, 63, worker.document);
    small(page, 65, 342, 75, QStringLiteral("Domicilio ............:"));
    small(page, 142, 342, 239, worker.address);
    small(page, 383, 342, 77, QStringLiteral("Núm. Afiliación.......:"));
    small(page, 462, 342, 75, worker.affiliation);
    small(page, 142, 354, 239, worker.town);
    small(page, 383, 354, 77, QStringLiteral("Grupo Cotización....:"));
    small(page, 462, 354, 75, worker.category);

    heading(page, 60, 384, 477,
            QStringLiteral("4. RETRIBUCIONES, RETENCIONES IRPF Y CUOTAS SEGURIDAD SOCIAL EN EL EJERCICIO ") +
                year);
    box(page, 57, 398, 482, 112);
    small(page, 170, 426, 200, QStringLiteral("Retribuciones Integras............................"));
    amount(page, 426, sums.pay);
    small(page, 170, 440, 200, QStringLiteral("Retenciones I.R.P.F..............................."));
    amount(page, 440, sums.withholding);
    small(page, 170, 454, 200, QStringLiteral("Cuotas Seguridad Social........................"));
    amount(page, 454, sums.socialSecurity);
    return page;
}

}  // namespace

QString certificateDateLine(const QString& town, const runtime::Date& date) {
    return QStringLiteral("En ") + town + QStringLiteral(", a ") + QString::number(date.day()) +
           QStringLiteral(" de ") + monthName(date.month()) + QStringLiteral(" de ") +
           QString::number(date.year()).rightJustified(4, u'0');
}

std::optional<PrintedDocument> withholdingCertificateDocument(const QString& year,
                                                              const QString& employerNumber,
                                                              const QString& nif, const runtime::Date& date) {
    if (date.isEmpty()) {
        kit::MsgInfo(QStringLiteral("Indique la fecha del certificado."), kWithholdingTitle);
        return std::nullopt;
    }
    const WorkArea& payslip = Database::require(kPayslipTable);
    if (payslip.eof()) {
        kit::MsgInfo(QStringLiteral("No hay ninguna nómina seleccionada."), kWithholdingTitle);
        return std::nullopt;
    }
    const QString document = fieldText(payslip, "Dni");
    const Worker worker = workerOf(payslip, employerNumber);
    const std::optional<YearSums> sums = yearSums(year, nif, document);
    if (!sums) {
        kit::MsgStop(QStringLiteral("Trabajadora no encontrada en las nóminas del ejercicio."),
                     kWithholdingTitle);
        return std::nullopt;
    }

    const WorkArea& employer = Database::require(QStringLiteral("HEMPRESA"));
    PrintedDocument certificate;
    certificate.title = QStringLiteral("Certificado de retenciones I.R.P.F.");
    certificate.orientation = kit::PageOrientation::Portrait;
    certificate.boldBigFont = true;
    certificate.messageTitle = kWithholdingTitle;
    PrintPage& page = certificate.pages.emplace_back(certificatePage(year, employer, worker, *sums));
    const QString signature = QZFIRMAARCHIVO(fieldText(employer, "Nif"), signatureFolder());
    if (!signature.isEmpty()) QZRO(page, 'I', 380, 700, 140, 50, signature, 0, 'C');
    QZRO(page, 'T', 284, 782, 255, 10, certificateDateLine(trimmed(employer, "Localidad"), date), 8, 'L');
    return certificate;
}

void QZCERTIRPF(const QString& year, const QString& employerNumber, const QString& nif,
                const runtime::Date& date) {
    const runtime::SelectGuard selection;
    if (const std::optional<PrintedDocument> certificate =
            withholdingCertificateDocument(year, employerNumber, nif, date))
        printDocument(*certificate);
}

}  // namespace printing
