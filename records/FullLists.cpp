#include "records/FullLists.h"

#include "runtime/Database.h"
#include "runtime/Picture.h"
#include "runtime/Text.h"

namespace records {

using runtime::Database;

namespace {

const QString kAmountPicture = QStringLiteral("@E 999,999.99");

// A column whose header click does nothing.
FullListColumn plain(const char* header, const char* field, CellKind kind = CellKind::Text) {
    return {QString::fromUtf8(header), QString::fromLatin1(field), kind, QString(), QString()};
}

FullListDefinition workerList() {
    FullListDefinition definition;
    definition.table = QStringLiteral("HTRABAJA");
    definition.title = QStringLiteral("Datos de Trabajadoras");
    definition.openingTag = QStringLiteral("NOMBRETRA");
    definition.firstPanel = QStringLiteral("TRABAJADORAS");
    definition.searchCaption = QStringLiteral("Buscar por Nombre");
    definition.columns = {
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
    return definition;
}

FullListDefinition rateList() {
    FullListDefinition definition;
    definition.table = QStringLiteral("HTABLAS");
    definition.title = QStringLiteral("Tablas por año");
    definition.openingTag = QStringLiteral("ANYO");
    definition.firstPanel = QStringLiteral("TABLAS");
    // The year's header is starred like the worker list's, but the list keeps its one order.
    definition.columns = {
        plain(" * Año", "Anyo"),
        plain(" Vigente desde", "FechaR", CellKind::Date),
        plain(" SMI mensual", "SMI", CellKind::Amount),
        plain(" CC empleador %", "TipoCC", CellKind::Amount),
        plain(" Reducción CC %", "BenCC", CellKind::Amount),
    };
    return definition;
}

}  // namespace

const FullListDefinition* fullListDefinition(const QString& table) {
    static const FullListDefinition workers = workerList();
    static const FullListDefinition rates = rateList();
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
            return runtime::trimRight(runtime::transform(value, QString()));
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
    QString key = runtime::trimRight(text);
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
