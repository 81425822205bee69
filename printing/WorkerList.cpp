#include "printing/WorkerList.h"

#include "kit/services/MessageBox.h"
#include "printing/PrintJob.h"
#include "printing/ReceiptLayout.h"
#include "records/FullLists.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"

namespace printing {
namespace {

const QString kWorkers = QStringLiteral("HTRABAJA");
constexpr double kFirstBlock = 70;
constexpr double kLastBlockStart = 470;  // a block starting below it goes to the next page

// The value of a field of the current worker as the list prints it: texts without their blanks,
// dates dd-mm-yyyy or nothing, numbers as amounts, logicals "Sí"/"No".
QString shown(runtime::WorkArea& workers, const char* field) {
    const runtime::Value value = workers.fieldGet(QString::fromLatin1(field));
    if (value.isCharacter()) return value.text().trimmed();
    if (value.isDate()) return value.date().isEmpty() ? QString() : value.date().toText();
    if (value.isNumeric()) return QZRNUM(value.number());
    if (value.isLogical()) return value.logical() ? QStringLiteral("Sí") : QStringLiteral("No");
    return {};
}

QString workingDayText(runtime::WorkArea& workers) {
    const QString code = shown(workers, "Jornada");
    QString text = code == u"C"   ? QStringLiteral("Completa")
                   : code == u"P" ? QStringLiteral("Parcial")
                                  : QString();
    const runtime::Value hours = workers.fieldGet(QStringLiteral("HorasSem"));
    if (hours.isNumeric() && hours.number() > runtime::Decimal(0))
        text += QStringLiteral(" (") + QZRNUM(hours.number()) + QStringLiteral(" h/sem)");
    return text;
}

QString payText(const QString& mode) {
    if (mode == u"H") return QStringLiteral("Por horas");
    if (mode == u"M") return QStringLiteral("Mensual");
    return {};
}

void text(PrintPage& page, double x, double y, double width, double height, const QString& content,
          double size = 8) {
    QZRO(page, 'T', x, y, width, height, content, size, 'L');
}

}  // namespace

void QZLTCAB(PrintPage& page) {
    QZRO(page, 'T', 30, 20, 782, 14, QStringLiteral("LISTADO DE TRABAJADORAS"), 10, 'C');
    QZRO(page, 'T', 30, 38, 782, 10,
         QStringLiteral("Fecha: ") + runtime::Date::fromQDate(runtime::Clock::today()).toText(), 8, 'C');
    QZRO(page, 'L', 30, 54, 782, 0, QString(), 8, 'L');
}

double QZLTREG(PrintPage& page, double y) {
    runtime::WorkArea& w = runtime::Database::require(kWorkers);
    text(page, 36, y, 330, 11,
         QStringLiteral("Núm.: ") + shown(w, "NumTrabaja") + QStringLiteral("  ") + shown(w, "NombreTra"),
         10);
    text(page, 380, y, 220, 11, QStringLiteral("Empleador: ") + records::QZTRAEMP(), 10);
    text(page, 620, y, 192, 11, QStringLiteral("DNI/NIE: ") + shown(w, "DniTra"), 10);

    text(page, 36, y + 14, 180, 10, QStringLiteral("N. afiliación S.S.: ") + shown(w, "NafTra"));
    text(page, 230, y + 14, 120, 10, QStringLiteral("Nacimiento: ") + shown(w, "NaciTra"));
    text(page, 370, y + 14, 110, 10, QStringLiteral("Móvil: ") + shown(w, "MovilTra"));
    text(page, 490, y + 14, 322, 10, QStringLiteral("Correo: ") + shown(w, "Correo"));

    text(page, 36, y + 27, 420, 10,
         QStringLiteral("Domicilio: ") + shown(w, "SgTra") + u' ' + shown(w, "DomiTra") + u' ' +
             shown(w, "NumDoTra"));
    text(page, 470, y + 27, 200, 10,
         QStringLiteral("C.P./localidad: ") + shown(w, "CposTra") + u' ' + shown(w, "LocaTra"));
    text(page, 690, y + 27, 122, 10, QStringLiteral("Provincia: ") + shown(w, "ProvinTra"));

    text(page, 36, y + 40, 120, 10, QStringLiteral("Alta: ") + shown(w, "Antiguedad"));
    text(page, 170, y + 40, 120, 10, QStringLiteral("Baja: ") + shown(w, "FechaB"));
    text(page, 300, y + 40, 160, 10, QStringLiteral("Categoría: ") + shown(w, "CateTra"));
    text(page, 470, y + 40, 150, 10,
         QStringLiteral("Contrato: ") + contractText(QString(), shown(w, "Contrato")));
    text(page, 640, y + 40, 172, 10, QStringLiteral("Jornada: ") + workingDayText(w));

    text(page, 36, y + 53, 150, 10, QStringLiteral("Salario: ") + payText(shown(w, "Modo")));
    text(page, 190, y + 53, 140, 10, QStringLiteral("Mensual: ") + shown(w, "SalarioFij"));
    text(page, 340, y + 53, 130, 10, QStringLiteral("Precio hora: ") + shown(w, "PrecioHora"));
    text(page, 480, y + 53, 130, 10, QStringLiteral("Horas/mes: ") + shown(w, "HorasMes"));
    text(page, 620, y + 53, 192, 10, QStringLiteral("% IRPF: ") + shown(w, "IrpfTra"));

    const runtime::Value payments = w.fieldGet(QStringLiteral("NumPagas"));
    text(page, 36, y + 66, 150, 10,
         QStringLiteral("Pagas al año: ") +
             (payments.isNumeric() ? QString::number(payments.number().truncate(0).toInt64()) : QString()));
    text(page, 190, y + 66, 150, 10, QStringLiteral("Importe paga: ") + shown(w, "PagasEx"));
    text(page, 350, y + 66, 130, 10, QStringLiteral("Prorrateadas: ") + shown(w, "Prorrata"));
    text(page, 490, y + 66, 130, 10, QStringLiteral("Especie: ") + shown(w, "ValEspecie"));
    text(page, 630, y + 66, 90, 10, QStringLiteral("Interna: ") + shown(w, "Interna"));
    text(page, 730, y + 66, 82, 10, QStringLiteral("F. numerosa: ") + shown(w, "FamNum"));
    QZRO(page, 'L', 36, y + 80, 776, 0, QString(), 8, 'L');
    return y + 90;
}

void QZLISTTRA() {
    runtime::SelectGuard keepSelection;
    runtime::WorkArea& workers = runtime::Database::require(kWorkers);
    PrintedDocument document;
    {
        runtime::RecordGuard keepRecord(workers);
        if (workers.keyCount() == 0) {
            kit::MsgInfo(QStringLiteral("No hay trabajadoras que listar."), QStringLiteral("Listado"));
            return;
        }
        QZLTCAB(document.pages.emplace_back());
        double y = kFirstBlock;
        for (workers.goTop(); !workers.eof(); workers.skip()) {
            if (workers.deleted()) continue;
            if (y > kLastBlockStart) {
                QZLTCAB(document.pages.emplace_back());
                y = kFirstBlock;
            }
            y = QZLTREG(document.pages.back(), y);
        }
    }
    document.title = QStringLiteral("Listado de trabajadoras");
    document.orientation = kit::PageOrientation::Landscape;
    document.boldBigFont = true;
    document.messageTitle = QStringLiteral("Listado");
    printDocument(document);
}

}  // namespace printing
