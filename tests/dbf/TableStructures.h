#pragma once
// Structures and tag expressions of the program's tables, as the table tests use them.
#include <string>
#include <vector>

#include "dbf/DbfFile.h"

namespace dbf::testing {

inline std::vector<FieldDefinition> hempresaFields() {
    return {{"NumCliente", 'C', 4, 0}, {"Nif", 'C', 10, 0},     {"Naf", 'C', 12, 0},
            {"Nombre", 'C', 40, 0},    {"SgDomi", 'C', 2, 0},   {"Domicilio", 'C', 35, 0},
            {"NumDomi", 'C', 15, 0},   {"Cpostal", 'C', 5, 0},  {"Localidad", 'C', 20, 0},
            {"Provincia", 'C', 15, 0}, {"Telefono", 'C', 9, 0}, {"Correo", 'C', 50, 0}};
}

// The worker table; without HorasMes (31 fields) it is the older structure.
inline std::vector<FieldDefinition> htrabajaFields(bool withHorasMes = true) {
    std::vector<FieldDefinition> f = {
        {"NumTrabaja", 'C', 4, 0}, {"DniTra", 'C', 10, 0},    {"NombreTra", 'C', 40, 0},
        {"NaciTra", 'D', 8, 0},    {"NafTra", 'C', 12, 0},    {"SgTra", 'C', 2, 0},
        {"DomiTra", 'C', 35, 0},   {"NumDoTra", 'C', 15, 0},  {"CposTra", 'C', 5, 0},
        {"LocaTra", 'C', 20, 0},   {"ProvinTra", 'C', 15, 0}, {"Correo", 'C', 50, 0},
        {"MovilTra", 'C', 9, 0},   {"CateTra", 'C', 15, 0},   {"Antiguedad", 'D', 8, 0},
        {"FechaB", 'D', 8, 0},     {"IrpfTra", 'N', 5, 2},    {"Contrato", 'C', 1, 0},
        {"Jornada", 'C', 1, 0},    {"HorasSem", 'N', 5, 2},   {"Modo", 'C', 1, 0},
        {"SalarioFij", 'N', 7, 2}, {"PrecioHora", 'N', 7, 2}, {"NumPagas", 'N', 2, 0},
        {"PagasEx", 'N', 8, 2},    {"Prorrata", 'L', 1, 0},   {"ValEspecie", 'N', 7, 2},
        {"Interna", 'L', 1, 0},    {"Inactivo", 'L', 1, 0},   {"ClaveTra", 'C', 8, 0},
        {"FamNum", 'L', 1, 0}};
    if (withHorasMes) f.push_back({"HorasMes", 'N', 6, 2});
    return f;
}

struct TagDefinition {
    const char* name;
    const char* expression;
};

inline std::vector<TagDefinition> htrabajaTags() {
    return {{"NOMBRETRA", "UPPER(HTRABAJA->NombreTra)"},
            {"NUMTRABAJA", "HTRABAJA->NumTrabaja"},
            {"DNITRA", "HTRABAJA->DniTra"},
            {"CLAVETRA", "HTRABAJA->ClaveTra"},
            {"CLAVEBAJ2",
             "SUBSTR(HTRABAJA->ClaveTra,1,4)+IIF(EMPTY(HTRABAJA->FechaB),SPACE(8),STR(99999999-VAL(DTOS("
             "HTRABAJA->"
             "FechaB)),8))+PADR(UPPER(HTRABAJA->NombreTra),40)+HTRABAJA->ClaveTra"}};
}

inline std::vector<TagDefinition> hempresaTags() {
    return {{"NOMBRE", "UPPER(HEMPRESA->Nombre)"},
            {"NUMCLIENTE", "HEMPRESA->NumCliente"},
            {"NIF", "HEMPRESA->Nif"}};
}

}  // namespace dbf::testing
