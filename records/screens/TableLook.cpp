#include "records/screens/TableLook.h"

namespace records {

TableLook QZCFG(const QString& table) {
    const QString name = table.toUpper();
    if (name == QLatin1String("HEMPRESA"))
        return {QColor(31, 78, 140), QStringLiteral("Alta de empleador"),
                QStringLiteral("Ficha del empleador"), QStringLiteral("TITULOAZUL")};
    if (name == QLatin1String("HTRABAJA"))
        return {QColor(46, 125, 50), QStringLiteral("Alta de trabajadora"),
                QStringLiteral("Ficha de la trabajadora"), QStringLiteral("TITULOVERDE")};
    if (name == QLatin1String("HNOMINA"))
        return {QColor(170, 35, 35), QStringLiteral("Nueva nómina"), QStringLiteral("Nómina"),
                QStringLiteral("TITULOROJO")};
    return {QColor(130, 40, 140), QStringLiteral("Nueva tabla"), QStringLiteral("Tabla por año"),
            QStringLiteral("TITULOVIOLETA")};
}

}  // namespace records
