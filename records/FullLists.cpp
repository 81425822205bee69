#include "records/FullLists.h"

#include "runtime/Database.h"
#include "runtime/Picture.h"

namespace records {

using runtime::Database;

namespace {

const QString kAmountPicture = QStringLiteral("@E 999,999.99");

// A column whose header click does nothing.
FullListColumn plain(const char* header, const char* field, CellKind kind = CellKind::Text) {
    return {QString::fromUtf8(header), QString::fromLatin1(field), kind, QString(), QString()};
}

FullListSpec workerList() {
    FullListSpec spec;
    spec.table = QStringLiteral("HTRABAJA");
    spec.title = QStringLiteral("Datos de Trabajadoras");
    spec.openingTag = QStringLiteral("NOMBRETRA");
    spec.firstPanel = QStringLiteral("TRABAJADORAS");
    spec.searchCaption = QStringLiteral("Buscar por Nombre");
    spec.columns = {
        {QStringLiteral(" * Num."), QStringLiteral("NumTrabaja"), CellKind::Text,
         QStringLiteral("NUMTRABAJA"), QStringLiteral("Buscar por Número")},
        {QStringLiteral(" * Apellidos y nombre"), QStringLiteral("NombreTra"), CellKind::Text,
         QStringLiteral("NOMBRETRA"), QStringLiteral("Buscar por Nombre")},
        {QStringLiteral(" * DNI/NIE"), QStringLiteral("DniTra"), CellKind::Text, QStringLiteral("DNITRA"),
         QStringLiteral("Buscar por D.N.I.")},
        plain(" N. afiliación", "NafTra"),
        plain(" Fecha de alta", "Antiguedad", CellKind::Date),
        plain(" Fecha de baja", "FechaB", CellKind::Date),
        plain(" Localidad", "LocaTra"),
        plain(" Empleador", "", CellKind::Employer),
    };
    return spec;
}

FullListSpec rateList() {
    FullListSpec spec;
    spec.table = QStringLiteral("HTABLAS");
    spec.title = QStringLiteral("Tablas por año");
    spec.openingTag = QStringLiteral("ANYO");
    spec.firstPanel = QStringLiteral("TABLAS");
    // The year's header is starred like the worker list's, but the list keeps its one order.
    spec.columns = {
        plain(" * Año", "Anyo"),
        plain(" Vigente desde", "FechaR", CellKind::Date),
        plain(" SMI mensual", "SMI", CellKind::Amount),
        plain(" CC empleador %", "TipoCC", CellKind::Amount),
        plain(" Reducción CC %", "BenCC", CellKind::Amount),
    };
    return spec;
}

QString withoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

}  // namespace

const FullListSpec* fullListSpec(const QString& table) {
    static const FullListSpec workers = workerList();
    static const FullListSpec rates = rateList();
    const QString name = table.toUpper();
    if (name == workers.table) return &workers;
    if (name == rates.table) return &rates;
    return nullptr;
}

QString cellText(const FullListColumn& column, runtime::WorkArea& area) {
    if (area.eof()) return {};
    if (column.kind == CellKind::Employer) return QZTRAEMP();
    const runtime::Value value = area.fieldGet(column.field);
    switch (column.kind) {
        case CellKind::Date:
            return value.isDate() ? value.date().toText() : QString();
        case CellKind::Amount:
            return runtime::transform(value, kAmountPicture).trimmed();
        default:
            return withoutTrailingBlanks(runtime::transform(value, QString()));
    }
}

QString recordCountText(int count) {
    return QString::number(count).rightJustified(4, QLatin1Char('0'));
}

QString QZTRAEMP() {
    runtime::WorkArea& workers = Database::require(QStringLiteral("HTRABAJA"));
    if (workers.eof()) return {};
    const QString number = workers.fieldGet(QStringLiteral("ClaveTra")).text().left(4);
    if (number.trimmed().isEmpty()) return {};
    runtime::WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
    runtime::PositionGuard keep(employers);
    employers.setOrder(QStringLiteral("NUMCLIENTE"));
    if (!employers.seek(number)) return {};
    return employers.fieldGet(QStringLiteral("Nombre")).text().trimmed();
}

QString searchKey(const QString& text) {
    QString key = withoutTrailingBlanks(text);
    for (QChar& c : key) c = c.toUpper();
    return key;
}

void seekSearchKey(runtime::WorkArea& area, const QString& key) {
    if (key.isEmpty()) {
        area.goTop();
        return;
    }
    area.seek(key, true);
    if (area.eof()) area.goBottom();
}

}  // namespace records
