// The random payslips of the driver benchmark, which the data store and backup
// benchmarks fill their tables with too (same generator, same seeds), so that
// their figures speak of the same records: the payslip table's fields and five
// tags as the driver writes them, and one payslip of a random employer (of
// 500), worker (of 3,000) and month (of 2024 to 2026).
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Must.h"
#include "dbf/Table.h"

namespace bench {

// v in decimal, padded with zeros on the left to width.
inline std::string num(uint32_t v, int width) {
    std::string s = std::to_string(v);
    return std::string(width - std::min<int>(width, int(s.size())), '0') + s;
}

// Two surnames and a first name, in Windows-1252 as the table holds them.
inline std::string personName(std::mt19937& rng) {
    static const char* const surnames[] = {
        "GARC\xCD"
        "A",
        "P\xC9REZ",
        "L\xD3PEZ",
        "MART\xCDNEZ",
        "S\xC1NCHEZ",
        "G\xD3MEZ",
        "NU\xD1"
        "EZ",
        "ALVAREZ",
        "MORENO",
        "ROMERO",
        "ALONSO",
        "NAVARRO",
        "TORRES",
        "DOM\xCDNGUEZ",
        "V\xC1ZQUEZ"};
    static const char* const firstNames[] = {"ANA",
                                             "LUIS",
                                             "MAR\xCD"
                                             "A",
                                             "JOS\xC9",
                                             "CARMEN",
                                             "JUAN",
                                             "LUC\xCD"
                                             "A",
                                             "PEDRO",
                                             "SOF\xCD"
                                             "A"};
    return std::string(surnames[rng() % 15]) + " " + surnames[rng() % 15] + ", " + firstNames[rng() % 9];
}

// The six fields the payslip tags are made of, of a random employer, worker
// and month, into the current record (the table is positioned on it).
inline void putPayslipKeys(dbf::Table& t, std::mt19937& rng) {
    uint32_t emp = 1 + rng() % 500, worker = 1 + rng() % 3000, month = rng() % 36;
    std::string anMes = std::to_string(2024 + month / 12) + num(month % 12 + 1, 2);
    must(t.put("AnMesNum", anMes + num(emp, 4)));
    must(t.put("NifEmpre", num(emp * 7919 % 100000000, 9) + "A"));
    must(t.put("NumTra", num(worker, 4)));
    must(t.put("Dni", num(worker * 104729 % 100000000, 9) + "Z"));
    must(t.put("ClaveNom", num(emp, 4) + num(worker, 4)));
    must(t.put("AnMes", anMes));
}

// Fills one payslip of the current record: its keys, a name and a salary.
inline void putPayslip(dbf::Table& t, std::mt19937& rng) {
    putPayslipKeys(t, rng);
    must(t.put("Nombre", personName(rng)));
    must(t.put("Salario", " 1134.00"));
}

// The payslip table's fields as the driver benchmark creates it.
inline std::vector<dbf::FieldDefinition> hnominaFields() {
    std::vector<dbf::FieldDefinition> f = {
        {"AnMesNum", 'C', 10, 0}, {"NifEmpre", 'C', 10, 0}, {"NumTra", 'C', 4, 0},
        {"Dni", 'C', 10, 0},      {"Nombre", 'C', 40, 0},   {"TDias", 'N', 2, 0},
        {"Contrato", 'C', 1, 0},  {"Modo", 'C', 1, 0},      {"HorasMes", 'N', 6, 2}};
    for (const char* n :
         {"Salario", "PagaE", "Especie", "TotDev", "BaseCC", "CuotaCCE", "CuotaCCT", "CuotaDeE", "CuotaDeT",
          "CuotaFoE", "CuotaMEIE", "CuotaMEIT", "CuotaProE", "TotEmp", "TotTra"})
        f.push_back({n, 'N', 8, 2});
    f.push_back({"PorIRPF", 'N', 5, 2});
    f.push_back({"ImpIRPF", 'N', 8, 2});
    f.push_back({"Liquido", 'N', 8, 2});
    f.push_back({"Anotacion", 'C', 40, 0});
    f.push_back({"ClaveNom", 'C', 8, 0});
    f.push_back({"AnMes", 'C', 6, 0});
    for (const char* n :
         {"TipoCC", "TipoCCT", "TipoDeE", "TipoDeT", "TipoFoE", "TipoMEIE", "TipoMEIT", "TipoProfE"})
        f.push_back({n, 'N', 5, 2});
    f.push_back({"TiposOK", 'L', 1, 0});
    f.push_back({"FechaTab", 'D', 8, 0});
    for (const char* n : {"BenSin", "BenGen", "BenFam", "BenDes", "BenFog"}) f.push_back({n, 'L', 1, 0});
    f.push_back({"BenDesde", 'D', 8, 0});
    f.push_back({"BenHasta", 'D', 8, 0});
    f.push_back({"BenConf", 'L', 1, 0});
    f.push_back({"BenOK", 'L', 1, 0});
    for (const char* n : {"BenPctCC", "BenPctDe", "BenPctFo"}) f.push_back({n, 'N', 5, 2});
    for (const char* n : {"BenImpCC", "BenImpDe", "BenImpFo", "BenTotal", "EmpNeto"})
        f.push_back({n, 'N', 8, 2});
    f.push_back({"CotDesde", 'D', 8, 0});
    f.push_back({"CotHasta", 'D', 8, 0});
    f.push_back({"RetMes", 'N', 8, 2});
    f.push_back({"ParConf", 'L', 1, 0});
    f.push_back({"CotDias", 'N', 2, 0});
    f.push_back({"BenDias", 'N', 2, 0});
    f.push_back({"BaseMes", 'N', 8, 2});
    f.push_back({"CotTramos", 'C', 240, 0});
    return f;
}

// The five tags of the payslips (their expressions name the alias HNOMINA).
struct PayslipTag {
    const char* name;
    const char* expr;
};
inline constexpr PayslipTag kPayslipTags[] = {
    {"ANMESNUM", "HNOMINA->AnMesNum+HNOMINA->Dni"},
    {"DNI2", "HNOMINA->Dni+SUBSTR(HNOMINA->AnMesNum,1,4)+SUBSTR(HNOMINA->AnMesNum,5,2)"},
    {"CLAVENOM", "HNOMINA->ClaveNom+HNOMINA->AnMes"},
    {"CLAVENOM2",
     "HNOMINA->ClaveNom+IIF(EMPTY(HNOMINA->AnMes),\"999999\",STR(999999-VAL(HNOMINA->AnMes),6))"},
    {"IRPF", "SUBSTR(HNOMINA->AnMesNum,1,4)+HNOMINA->NifEmpre+HNOMINA->Dni+SUBSTR(HNOMINA->AnMesNum,5,2)"},
};

// The five tags as one build makes them (every tag from one pass).
inline std::vector<dbf::TagDefinition> payslipTagDefinitions() {
    std::vector<dbf::TagDefinition> definitions;
    for (const PayslipTag& tag : kPayslipTags) definitions.push_back({tag.name, tag.expr, {}});
    return definitions;
}

}  // namespace bench
