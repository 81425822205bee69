#include "records/screens/ControlMap.h"

namespace records {

namespace {

FieldBinding edit(const char* field, int id) {
    return {QString::fromLatin1(field), id, BindKind::Edit};
}
FieldBinding check(const char* field, int id) {
    return {QString::fromLatin1(field), id, BindKind::Check};
}
FieldBinding shown(const char* field, int id) {
    return {QString::fromLatin1(field), id, BindKind::ReadOnly};
}

FormMap employers() {
    return {
        QStringLiteral("QZ_EMP"),
        {{QStringLiteral("QZ_EMP1"),
          QStringLiteral("&Datos generales"),
          {edit("Nombre", 1001), edit("NumCliente", 1002), edit("Nif", 1003), edit("Telefono", 1004),
           edit("Naf", 1005), edit("Correo", 1006), edit("SgDomi", 1007), edit("Domicilio", 1008),
           edit("NumDomi", 1009), edit("Cpostal", 1010), edit("Localidad", 1011), edit("Provincia", 1012)},
          {801, 802}}}};
}

FormMap workers() {
    return {
        QStringLiteral("QZ_TRA"),
        {{QStringLiteral("QZ_TRA1"),
          QStringLiteral("&Datos personales"),
          {edit("NombreTra", 1001), edit("NumTrabaja", 1002), edit("DniTra", 1003), edit("NaciTra", 1004),
           edit("NafTra", 1005), edit("Correo", 1006), edit("SgTra", 1007), edit("DomiTra", 1008),
           edit("NumDoTra", 1009), edit("CposTra", 1010), edit("LocaTra", 1011), edit("ProvinTra", 1012),
           edit("MovilTra", 1013)},
          {801, 802}},
         {QStringLiteral("QZ_TRA2"),
          QStringLiteral("Datos &laborales"),
          {edit("CateTra", 1001), edit("Antiguedad", 1002), edit("FechaB", 1004), check("Interna", 1008)},
          {801, 802, 4001, 4002}},
         {QStringLiteral("QZ_TRA3"),
          QStringLiteral("&Retribución"),
          {edit("NumPagas", 1002), edit("SalarioFij", 1003), edit("PagasEx", 1004), edit("PrecioHora", 1005),
           edit("ValEspecie", 1006), edit("IrpfTra", 1007), edit("HorasMes", 4002)},
          {801, 802, 803, 804, 4003}}}};
}

FormMap payslips() {
    return {QStringLiteral("QZ_NOM"),
            {{QStringLiteral("QZ_NOM1"),
              QStringLiteral("&Nómina"),
              {edit("Dni", 1001), edit("Nombre", 1002), shown("TDias", 1003), edit("Contrato", 1004),
               edit("Modo", 1005), edit("HorasMes", 1006), edit("Salario", 1007), edit("PagaE", 1008),
               edit("Especie", 1009), shown("TotDev", 1010), shown("CotDesde", 1011), shown("CotHasta", 1012),
               edit("Anotacion", 1013)},
              {801, 802}},
             {QStringLiteral("QZ_NOM3"),
              QStringLiteral("&Cuotas y líquido"),
              {shown("BaseCC", 1001), shown("CuotaCCE", 1002), shown("CuotaCCT", 1003),
               shown("CuotaDeE", 1004), shown("CuotaDeT", 1005), shown("CuotaFoE", 1006),
               shown("CuotaMEIE", 1007), shown("CuotaMEIT", 1008), shown("CuotaProE", 1009),
               shown("TotEmp", 1010), shown("TotTra", 1011), shown("Liquido", 1012), edit("PorIRPF", 1130)},
              {801, 802, 803}}}};
}

FormMap rateTables() {
    std::vector<FieldBinding> brackets;
    for (int bracket = 1; bracket <= 8; ++bracket) {
        brackets.push_back({QStringLiteral("L%1").arg(bracket), 999 + 2 * bracket, BindKind::Edit});
        brackets.push_back({QStringLiteral("B%1").arg(bracket), 1000 + 2 * bracket, BindKind::Edit});
    }
    return {QStringLiteral("QZ_TAB"),
            {{QStringLiteral("QZ_TAB1"),
              QStringLiteral("&Año y tipos"),
              {edit("FechaR", 1002), edit("SMI", 1003), edit("SMIHora", 1004), edit("TipoCC", 1005),
               edit("TipoCCT", 1006), edit("TipoDeE", 1007), edit("TipoDeT", 1008), edit("TipoDeEE", 1009),
               edit("TipoDeTE", 1010), edit("TipoFoE", 1011), edit("TipoMEIE", 1012), edit("TipoMEIT", 1013),
               edit("TipoProfE", 1014), edit("BenCC", 1015), edit("BenDe", 1016), edit("BenFo", 1017),
               edit("ReduFamNum", 1018)},
              {801, 802, 803}},
             {QStringLiteral("QZ_TAB2"), QStringLiteral("&Tramos de bases"), brackets, {801}}}};
}

}  // namespace

std::optional<FormMap> QZRCMAP(const QString& table) {
    const QString name = table.toUpper();
    if (name == QLatin1String("HEMPRESA")) return employers();
    if (name == QLatin1String("HTRABAJA")) return workers();
    if (name == QLatin1String("HNOMINA")) return payslips();
    if (name == QLatin1String("HTABLAS")) return rateTables();
    return std::nullopt;
}

}  // namespace records
