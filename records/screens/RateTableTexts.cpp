// Texts of the rate-table dialog.
#include "records/screens/ResourceDialog.h"

namespace records {

const QString kBracket8Tip = QStringLiteral(
    "Tablas oficiales 2025/2026: deje los dos ceros del tramo 8. No significan base cero: por encima del "
    "limite "
    "del tramo 7 se cotiza por la retribución mensual, con pagas extras prorrateadas. Ejemplo: 1.500 euros "
    "con "
    "extras incluidas = base de 1.500 euros.");

}  // namespace records
