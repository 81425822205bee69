#include "datastore/DataDictionary.h"

namespace datastore {

namespace {

Dictionary employers() {
    Dictionary d;
    QZA(d, QStringLiteral("NumCliente"), 'C', 4, 0, QStringLiteral("Numero"));
    QZA(d, QStringLiteral("Nif"), 'C', 10, 0, QStringLiteral("NIF"));
    QZA(d, QStringLiteral("Naf"), 'C', 12, 0, QStringLiteral("Cod. cuenta cotiz."));
    QZA(d, QStringLiteral("Nombre"), 'C', 40, 0, QStringLiteral("Nombre empleador"));
    QZA(d, QStringLiteral("SgDomi"), 'C', 2, 0, QStringLiteral("Siglas via"));
    QZA(d, QStringLiteral("Domicilio"), 'C', 35, 0, QStringLiteral("Domicilio"));
    QZA(d, QStringLiteral("NumDomi"), 'C', 15, 0, QStringLiteral("Numero"));
    QZA(d, QStringLiteral("Cpostal"), 'C', 5, 0, QStringLiteral("C. postal"));
    QZA(d, QStringLiteral("Localidad"), 'C', 20, 0, QStringLiteral("Localidad"));
    QZA(d, QStringLiteral("Provincia"), 'C', 15, 0, QStringLiteral("Provincia"));
    QZA(d, QStringLiteral("Telefono"), 'C', 9, 0, QStringLiteral("Telefono"));
    QZA(d, QStringLiteral("Correo"), 'C', 50, 0, QStringLiteral("Correo"));
    return d;
}

Dictionary workers() {
    Dictionary d;
    QZA(d, QStringLiteral("NumTrabaja"), 'C', 4, 0, QStringLiteral("Numero"));
    QZA(d, QStringLiteral("DniTra"), 'C', 10, 0, QStringLiteral("DNI/NIE"));
    QZA(d, QStringLiteral("NombreTra"), 'C', 40, 0, QStringLiteral("Nombre y apellidos"));
    QZA(d, QStringLiteral("NaciTra"), 'D', 8, 0, QStringLiteral("Fecha nacimiento"));
    QZA(d, QStringLiteral("NafTra"), 'C', 12, 0, QStringLiteral("N. afiliacion S.S."));
    QZA(d, QStringLiteral("SgTra"), 'C', 2, 0, QStringLiteral("Siglas via"));
    QZA(d, QStringLiteral("DomiTra"), 'C', 35, 0, QStringLiteral("Domicilio"));
    QZA(d, QStringLiteral("NumDoTra"), 'C', 15, 0, QStringLiteral("Numero"));
    QZA(d, QStringLiteral("CposTra"), 'C', 5, 0, QStringLiteral("C. postal"));
    QZA(d, QStringLiteral("LocaTra"), 'C', 20, 0, QStringLiteral("Localidad"));
    QZA(d, QStringLiteral("ProvinTra"), 'C', 15, 0, QStringLiteral("Provincia"));
    QZA(d, QStringLiteral("Correo"), 'C', 50, 0, QStringLiteral("Correo"));
    QZA(d, QStringLiteral("MovilTra"), 'C', 9, 0, QStringLiteral(u"Teléfono móvil"));
    QZA(d, QStringLiteral("CateTra"), 'C', 15, 0, QStringLiteral("Categoria"));
    QZA(d, QStringLiteral("Antiguedad"), 'D', 8, 0, QStringLiteral("Fecha de alta"));
    QZA(d, QStringLiteral("FechaB"), 'D', 8, 0, QStringLiteral("Fecha de baja"));
    QZA(d, QStringLiteral("IrpfTra"), 'N', 5, 2, QStringLiteral("% IRPF"));
    QZA(d, QStringLiteral("Contrato"), 'C', 1, 0, QStringLiteral("Contrato (I/T/F: fijo discontinuo)"));
    QZA(d, QStringLiteral("Jornada"), 'C', 1, 0, QStringLiteral("Jornada (C Completa / P Parcial)"));
    QZA(d, QStringLiteral("HorasSem"), 'N', 5, 2, QStringLiteral("Horas semanales"));
    QZA(d, QStringLiteral("Modo"), 'C', 1, 0, QStringLiteral("Salario (M mes/H hora)"));
    QZA(d, QStringLiteral("SalarioFij"), 'N', 7, 2, QStringLiteral("Salario mensual"));
    QZA(d, QStringLiteral("PrecioHora"), 'N', 7, 2, QStringLiteral("Precio hora"));
    QZA(d, QStringLiteral("NumPagas"), 'N', 2, 0, QStringLiteral(u"N. pagas al año"));
    QZA(d, QStringLiteral("PagasEx"), 'N', 8, 2, QStringLiteral("Importe paga extra"));
    QZA(d, QStringLiteral("Prorrata"), 'L', 1, 0, QStringLiteral("Pagas prorrateadas"));
    QZA(d, QStringLiteral("ValEspecie"), 'N', 7, 2, QStringLiteral("Salario en especie"));
    QZA(d, QStringLiteral("Interna"), 'L', 1, 0, QStringLiteral("Interna (convive)"));
    QZA(d, QStringLiteral("Inactivo"), 'L', 1, 0, QString());  // kept only for the exact structure
    QZA(d, QStringLiteral("ClaveTra"), 'C', 8, 0, QString());  // employer number + worker number
    QZA(d, QStringLiteral("FamNum"), 'L', 1, 0, QStringLiteral("Familia numerosa"));
    QZA(d, QStringLiteral("HorasMes"), 'N', 6, 2, QStringLiteral("Horas al mes"));  // added by the upgrade
    return d;
}

Dictionary payslips() {
    Dictionary d;
    QZA(d, QStringLiteral("AnMesNum"), 'C', 10, 0, QString());
    QZA(d, QStringLiteral("NifEmpre"), 'C', 10, 0, QString());
    QZA(d, QStringLiteral("NumTra"), 'C', 4, 0, QString());
    QZA(d, QStringLiteral("Dni"), 'C', 10, 0, QStringLiteral("DNI/NIE"));
    QZA(d, QStringLiteral("Nombre"), 'C', 40, 0, QStringLiteral("Nombre"));
    QZA(d, QStringLiteral("TDias"), 'N', 2, 0, QStringLiteral(u"Días"));
    QZA(d, QStringLiteral("Contrato"), 'C', 1, 0, QStringLiteral("Contrato (I/T/F: fijo discontinuo)"));
    QZA(d, QStringLiteral("Modo"), 'C', 1, 0, QStringLiteral("Salario (M/H)"));
    QZA(d, QStringLiteral("HorasMes"), 'N', 6, 2, QStringLiteral("Horas del mes"));
    QZA(d, QStringLiteral("Salario"), 'N', 8, 2, QStringLiteral("Salario base"));
    QZA(d, QStringLiteral("PagaE"), 'N', 8, 2, QStringLiteral("Prorrata pagas extra"));
    QZA(d, QStringLiteral("Especie"), 'N', 8, 2, QStringLiteral("Salario en especie"));
    QZA(d, QStringLiteral("TotDev"), 'N', 8, 2, QStringLiteral(u"Total retribución"));
    QZA(d, QStringLiteral("BaseCC"), 'N', 8, 2, QStringLiteral(u"Base de cotización"));
    QZA(d, QStringLiteral("CuotaCCE"), 'N', 8, 2, QStringLiteral("Comunes empleador"));
    QZA(d, QStringLiteral("CuotaCCT"), 'N', 8, 2, QStringLiteral("Comunes empleada"));
    QZA(d, QStringLiteral("CuotaDeE"), 'N', 8, 2, QStringLiteral("Desempleo empleador"));
    QZA(d, QStringLiteral("CuotaDeT"), 'N', 8, 2, QStringLiteral("Desempleo empleada"));
    QZA(d, QStringLiteral("CuotaFoE"), 'N', 8, 2, QStringLiteral("FOGASA empleador"));
    QZA(d, QStringLiteral("CuotaMEIE"), 'N', 8, 2, QStringLiteral("MEI empleador"));
    QZA(d, QStringLiteral("CuotaMEIT"), 'N', 8, 2, QStringLiteral("MEI empleada"));
    QZA(d, QStringLiteral("CuotaProE"), 'N', 8, 2, QStringLiteral("Profesionales empl."));
    QZA(d, QStringLiteral("TotEmp"), 'N', 8, 2, QStringLiteral("Total cuota empleador"));
    QZA(d, QStringLiteral("TotTra"), 'N', 8, 2, QStringLiteral("Total cuota empleada"));
    QZA(d, QStringLiteral("PorIRPF"), 'N', 5, 2, QStringLiteral("% IRPF"));
    QZA(d, QStringLiteral("ImpIRPF"), 'N', 8, 2, QStringLiteral("Importe IRPF"));
    QZA(d, QStringLiteral("Liquido"), 'N', 8, 2, QStringLiteral(u"Líquido a percibir"));
    QZA(d, QStringLiteral("Anotacion"), 'C', 40, 0, QStringLiteral("Anotacion"));
    QZA(d, QStringLiteral("ClaveNom"), 'C', 8, 0, QString());
    QZA(d, QStringLiteral("AnMes"), 'C', 6, 0, QString());
    // Rates applied by the calculation.
    QZA(d, QStringLiteral("TipoCC"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("TipoCCT"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("TipoDeE"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("TipoDeT"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("TipoFoE"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("TipoMEIE"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("TipoMEIT"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("TipoProfE"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("TiposOK"), 'L', 1, 0, QString());
    QZA(d, QStringLiteral("FechaTab"), 'D', 8, 0, QString());
    // Benefit options, period and amounts.
    QZA(d, QStringLiteral("BenSin"), 'L', 1, 0, QString());
    QZA(d, QStringLiteral("BenGen"), 'L', 1, 0, QString());
    QZA(d, QStringLiteral("BenFam"), 'L', 1, 0, QString());
    QZA(d, QStringLiteral("BenDes"), 'L', 1, 0, QString());
    QZA(d, QStringLiteral("BenFog"), 'L', 1, 0, QString());
    QZA(d, QStringLiteral("BenDesde"), 'D', 8, 0, QString());
    QZA(d, QStringLiteral("BenHasta"), 'D', 8, 0, QString());
    QZA(d, QStringLiteral("BenConf"), 'L', 1, 0, QString());
    QZA(d, QStringLiteral("BenOK"), 'L', 1, 0, QString());
    QZA(d, QStringLiteral("BenPctCC"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("BenPctDe"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("BenPctFo"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("BenImpCC"), 'N', 8, 2, QString());
    QZA(d, QStringLiteral("BenImpDe"), 'N', 8, 2, QString());
    QZA(d, QStringLiteral("BenImpFo"), 'N', 8, 2, QString());
    QZA(d, QStringLiteral("BenTotal"), 'N', 8, 2, QString());
    QZA(d, QStringLiteral("EmpNeto"), 'N', 8, 2, QString());
    // Contribution period.
    QZA(d, QStringLiteral("CotDesde"), 'D', 8, 0, QString());
    QZA(d, QStringLiteral("CotHasta"), 'D', 8, 0, QString());
    QZA(d, QStringLiteral("RetMes"), 'N', 8, 2, QString());
    QZA(d, QStringLiteral("ParConf"), 'L', 1, 0, QString());  // kept only for the exact structure
    QZA(d, QStringLiteral("CotDias"), 'N', 2, 0, QString());
    QZA(d, QStringLiteral("BenDias"), 'N', 2, 0, QString());
    QZA(d, QStringLiteral("BaseMes"), 'N', 8, 2, QString());
    QZA(d, QStringLiteral("CotTramos"), 'C', 240, 0, QString());
    return d;
}

Dictionary rateTables() {
    Dictionary d;
    QZA(d, QStringLiteral("Anyo"), 'C', 4, 0, QStringLiteral(u"Año"));
    QZA(d, QStringLiteral("FechaR"), 'D', 8, 0, QStringLiteral("Vigente desde"));
    // All eight bracket limits come before all eight bases.
    for (int bracket = 1; bracket <= 8; ++bracket)
        QZA(d, QStringLiteral("L%1").arg(bracket), 'N', 8, 2, QStringLiteral("Tramo %1: hasta").arg(bracket));
    for (int bracket = 1; bracket <= 8; ++bracket)
        QZA(d, QStringLiteral("B%1").arg(bracket), 'N', 8, 2, QStringLiteral("Tramo %1: base").arg(bracket));
    QZA(d, QStringLiteral("SMI"), 'N', 8, 2, QStringLiteral("SMI mensual"));
    QZA(d, QStringLiteral("SMIHora"), 'N', 6, 2, QStringLiteral("SMI hora"));
    QZA(d, QStringLiteral("TipoCC"), 'N', 5, 2, QStringLiteral("Comunes empleador %"));
    QZA(d, QStringLiteral("TipoCCT"), 'N', 5, 2, QStringLiteral("Comunes empleada %"));
    QZA(d, QStringLiteral("TipoDeE"), 'N', 5, 2, QStringLiteral("Desempleo indef. empl."));
    QZA(d, QStringLiteral("TipoDeT"), 'N', 5, 2, QStringLiteral("Desempleo indef. empleada"));
    QZA(d, QStringLiteral("TipoDeEE"), 'N', 5, 2, QStringLiteral("Desempleo temp. empl."));
    QZA(d, QStringLiteral("TipoDeTE"), 'N', 5, 2, QStringLiteral("Desempleo temp. empleada"));
    QZA(d, QStringLiteral("TipoFoE"), 'N', 5, 2, QStringLiteral("FOGASA empleador %"));
    QZA(d, QStringLiteral("TipoMEIE"), 'N', 5, 2, QStringLiteral("MEI empleador %"));
    QZA(d, QStringLiteral("TipoMEIT"), 'N', 5, 2, QStringLiteral("MEI empleada %"));
    QZA(d, QStringLiteral("TipoProfE"), 'N', 5, 2, QStringLiteral("Profesionales empl. %"));
    QZA(d, QStringLiteral("ReduFamNum"), 'N', 5, 2, QStringLiteral("Beneficio fam. numerosa %"));
    // The year's benefit percentages and the flag that confirms them.
    QZA(d, QStringLiteral("BenCC"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("BenDe"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("BenFo"), 'N', 5, 2, QString());
    QZA(d, QStringLiteral("BenTabOK"), 'L', 1, 0, QString());
    return d;
}

const Dictionary* dictionaryOf(const QString& upperName) {
    static const Dictionary kEmployers = employers();
    static const Dictionary kWorkers = workers();
    static const Dictionary kPayslips = payslips();
    static const Dictionary kRateTables = rateTables();
    if (upperName == u"HEMPRESA") return &kEmployers;
    if (upperName == u"HTRABAJA") return &kWorkers;
    if (upperName == u"HNOMINA") return &kPayslips;
    if (upperName == u"HTABLAS") return &kRateTables;
    return nullptr;
}

template <typename List>
int positionOf(const List& list, const QString& field) {
    const QString wanted = field.toUpper();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name.toUpper() == wanted) return int(i) + 1;
    return 0;
}

TagDef tag(const char* name, const char* expression) {
    return {QString::fromLatin1(name), QString::fromLatin1(expression)};
}

}  // namespace

void QZA(Dictionary& list, const QString& name, char type, int width, int decimals, const QString& caption) {
    list.push_back({name, type, width, decimals, caption});
}

Dictionary QZDEF(const QString& table) {
    const Dictionary* dictionary = dictionaryOf(table.toUpper());
    return dictionary ? *dictionary : Dictionary();
}

Structure QZESTR(const QString& table) {
    if (table.toUpper() == u"HNOTAS") return QZNOTAESTR();
    Structure structure;
    for (const FieldDef& field : QZDEF(table))
        structure.push_back({field.name, field.type, field.width, field.decimals});
    return structure;
}

Structure QZNOTAESTR() {
    Structure structure{{QStringLiteral("FECHA"), 'D', 8, 0}};
    for (int chunk = 1; chunk <= 8; ++chunk)
        structure.push_back({QStringLiteral("TEXTO%1").arg(chunk), 'C', 250, 0});
    return structure;
}

int QZPOS(const Dictionary& list, const QString& field) {
    return positionOf(list, field);
}

int QZPOS(const Structure& list, const QString& field) {
    return positionOf(list, field);
}

runtime::Value QZVACIO(const FieldDef& field) {
    switch (field.type) {
        case 'C':
        case 'N':
        case 'D':
            return runtime::Value::emptyFor(field.type, field.width, field.decimals);
        default:
            return runtime::Value(false);
    }
}

std::vector<TagDef> indexTagDefs(const QString& table) {
    if (table == u"HEMPRESA")
        return {
            tag("NOMBRE", "UPPER(HEMPRESA->Nombre)"),
            tag("NUMCLIENTE", "HEMPRESA->NumCliente"),
            tag("NIF", "HEMPRESA->Nif"),
        };
    if (table == u"HTRABAJA")
        return {
            tag("NOMBRETRA", "UPPER(HTRABAJA->NombreTra)"),
            tag("NUMTRABAJA", "HTRABAJA->NumTrabaja"),
            tag("DNITRA", "HTRABAJA->DniTra"),
            tag("CLAVETRA", "HTRABAJA->ClaveTra"),
            // Per employer: workers still employed first, then leavers from the
            // latest leaving date back, each group by name.
            tag("CLAVEBAJ2",
                "SUBSTR(HTRABAJA->ClaveTra,1,4)"
                "+IIF(EMPTY(HTRABAJA->FechaB),SPACE(8),STR(99999999-VAL(DTOS(HTRABAJA->FechaB)),8))"
                "+PADR(UPPER(HTRABAJA->NombreTra),40)+HTRABAJA->ClaveTra"),
        };
    if (table == u"HNOMINA")
        return {
            tag("ANMESNUM", "HNOMINA->AnMesNum+HNOMINA->Dni"),
            tag("DNI2", "HNOMINA->Dni+SUBSTR(HNOMINA->AnMesNum,1,4)+SUBSTR(HNOMINA->AnMesNum,5,2)"),
            tag("CLAVENOM", "HNOMINA->ClaveNom+HNOMINA->AnMes"),
            // Newest month first, a payslip without month last.
            tag("CLAVENOM2",
                "HNOMINA->ClaveNom+IIF(EMPTY(HNOMINA->AnMes),\"999999\",STR(999999-VAL(HNOMINA->AnMes),6))"),
            tag("IRPF",
                "SUBSTR(HNOMINA->AnMesNum,1,4)+HNOMINA->NifEmpre+HNOMINA->Dni+SUBSTR(HNOMINA->AnMesNum,5,2)"),
        };
    if (table == u"HTABLAS") return {tag("ANYO", "HTABLAS->Anyo+DTOS(HTABLAS->FechaR)")};
    return {};
}

const QStringList& mainTables() {
    static const QStringList kTables{QStringLiteral("HEMPRESA"), QStringLiteral("HTRABAJA"),
                                     QStringLiteral("HNOMINA"), QStringLiteral("HTABLAS")};
    return kTables;
}

}  // namespace datastore
