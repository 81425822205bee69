#include "datastore/DataDictionary.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace datastore;

namespace {

const QString kFixtures = QStringLiteral(NODIRA_TEST_DATA "/harbour/current");

int recordLength(const Structure& structure) {
    int length = 1;  // deletion flag
    for (const StructureField& field : structure) length += field.width;
    return length;
}

TEST(DataDictionary, FieldCountsAndRecordLengths) {
    struct Row {
        const char* table;
        std::size_t fields;
        int recordLength;
        int headerLength;
    };
    const Row rows[] = {
        {"HEMPRESA", 12, 218, 418},
        {"HTRABAJA", 32, 319, 1058},
        {"HNOMINA", 65, 684, 2114},
        {"HTABLAS", 35, 226, 1154},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.table);
        const Structure structure = QZESTR(QString::fromLatin1(row.table));
        EXPECT_EQ(QZDEF(QString::fromLatin1(row.table)).size(), row.fields);
        EXPECT_EQ(structure.size(), row.fields);
        EXPECT_EQ(recordLength(structure), row.recordLength);
        EXPECT_EQ(32 + 32 * int(structure.size()) + 2, row.headerLength);
    }
}

TEST(DataDictionary, StructureIsTheDictionaryWithoutCaptions) {
    for (const QString& table : mainTables()) {
        SCOPED_TRACE(table.toStdString());
        const Dictionary dictionary = QZDEF(table);
        const Structure structure = QZESTR(table);
        ASSERT_EQ(dictionary.size(), structure.size());
        for (std::size_t i = 0; i < dictionary.size(); ++i)
            EXPECT_EQ(structure[i], (StructureField{dictionary[i].name, dictionary[i].type,
                                                    dictionary[i].width, dictionary[i].decimals}));
    }
}

// Names fit a DBF field descriptor and are unique without regard to case; types
// and widths are ones the table driver writes.
TEST(DataDictionary, FieldsAreValidDbfFields) {
    for (const QString& table : mainTables() + QStringList{QStringLiteral("HNOTAS")}) {
        SCOPED_TRACE(table.toStdString());
        std::set<QString> seen;
        for (const StructureField& field : QZESTR(table)) {
            SCOPED_TRACE(field.name.toStdString());
            EXPECT_FALSE(field.name.isEmpty());
            EXPECT_LE(field.name.size(), 10);
            EXPECT_TRUE(seen.insert(field.name.toUpper()).second);
            switch (field.type) {
                case 'C':
                    EXPECT_EQ(field.decimals, 0);
                    break;
                case 'N':
                    EXPECT_LT(field.decimals, field.width - 1);
                    break;
                case 'D':
                    EXPECT_EQ(field.width, 8);
                    EXPECT_EQ(field.decimals, 0);
                    break;
                case 'L':
                    EXPECT_EQ(field.width, 1);
                    EXPECT_EQ(field.decimals, 0);
                    break;
                default:
                    ADD_FAILURE() << "type " << field.type;
            }
        }
    }
}

// Fields without caption get no control and are never imported or copied.
TEST(DataDictionary, InternalFieldsAreThoseWithoutCaption) {
    auto internal = [](const QString& table) {
        QStringList names;
        for (const FieldDef& field : QZDEF(table))
            if (field.caption.isEmpty()) names << field.name;
        return names.join(u' ');
    };
    EXPECT_EQ(internal(QStringLiteral("HEMPRESA")), QString());
    EXPECT_EQ(internal(QStringLiteral("HTRABAJA")), QStringLiteral("Inactivo ClaveTra"));
    EXPECT_EQ(
        internal(QStringLiteral("HNOMINA")),
        QStringLiteral("AnMesNum NifEmpre NumTra ClaveNom AnMes TipoCC TipoCCT TipoDeE TipoDeT TipoFoE "
                       "TipoMEIE TipoMEIT TipoProfE TiposOK FechaTab BenSin BenGen BenFam BenDes BenFog "
                       "BenDesde BenHasta BenConf BenOK BenPctCC BenPctDe BenPctFo BenImpCC BenImpDe "
                       "BenImpFo BenTotal EmpNeto CotDesde CotHasta RetMes ParConf CotDias BenDias BaseMes "
                       "CotTramos"));
    EXPECT_EQ(internal(QStringLiteral("HTABLAS")), QStringLiteral("BenCC BenDe BenFo BenTabOK"));
}

TEST(DataDictionary, CaptionsAsTheFormsShowThem) {
    const Dictionary workers = QZDEF(QStringLiteral("HTRABAJA"));
    EXPECT_EQ(workers[12].caption, QStringLiteral(u"Teléfono móvil"));
    EXPECT_EQ(workers[23].caption, QStringLiteral(u"N. pagas al año"));
    const Dictionary payslips = QZDEF(QStringLiteral("HNOMINA"));
    EXPECT_EQ(payslips[5].caption, QStringLiteral(u"Días"));
    EXPECT_EQ(payslips[26].caption, QStringLiteral(u"Líquido a percibir"));
    const Dictionary rates = QZDEF(QStringLiteral("HTABLAS"));
    EXPECT_EQ(rates[0].caption, QStringLiteral(u"Año"));
    EXPECT_EQ(rates[2].caption, QStringLiteral("Tramo 1: hasta"));
    EXPECT_EQ(rates[17].caption, QStringLiteral("Tramo 8: base"));
}

TEST(DataDictionary, LookupsByTableAndFieldName) {
    EXPECT_EQ(QZDEF(QStringLiteral("htrabaja")), QZDEF(QStringLiteral("HTRABAJA")));
    EXPECT_TRUE(QZDEF(QStringLiteral("HNOTAS")).empty());
    EXPECT_TRUE(QZDEF(QStringLiteral("EMPRESAS")).empty());
    EXPECT_TRUE(QZDEF(QString()).empty());
    EXPECT_TRUE(QZESTR(QStringLiteral("HEMPRES")).empty());
    EXPECT_EQ(QZESTR(QStringLiteral("hnotas")), QZNOTAESTR());
    EXPECT_EQ(QZESTR(QStringLiteral("HNOTAS")).size(), 9u);

    const Dictionary payslips = QZDEF(QStringLiteral("HNOMINA"));
    EXPECT_EQ(QZPOS(payslips, QStringLiteral("anmes")), 30);
    EXPECT_EQ(QZPOS(payslips, QStringLiteral("AnMes")), 30);
    EXPECT_EQ(QZPOS(payslips, QStringLiteral("anme")), 0);  // never a prefix
    EXPECT_EQ(QZPOS(payslips, QStringLiteral("AnMesNumX")), 0);
    EXPECT_EQ(QZPOS(payslips, QStringLiteral("ANMESNUM")), 1);
    EXPECT_EQ(QZPOS(payslips, QStringLiteral("cottramos")), 65);
    EXPECT_EQ(QZPOS(payslips, QString()), 0);
    EXPECT_EQ(QZPOS(QZDEF(QStringLiteral("HEMPRESA")), QStringLiteral("Correo")), 12);
    EXPECT_EQ(QZPOS(QZDEF(QStringLiteral("HTRABAJA")), QStringLiteral("correo")), 12);
    EXPECT_EQ(QZPOS(QZDEF(QStringLiteral("HTRABAJA")), QStringLiteral("HORASMES")), 32);
    EXPECT_EQ(QZPOS(Dictionary(), QStringLiteral("Nombre")), 0);
    EXPECT_EQ(QZPOS(QZNOTAESTR(), QStringLiteral("texto8")), 9);

    const Dictionary rates = QZDEF(QStringLiteral("HTABLAS"));
    for (int bracket = 1; bracket <= 8; ++bracket) {
        EXPECT_EQ(QZPOS(rates, QStringLiteral("L%1").arg(bracket)), 2 + bracket);
        EXPECT_EQ(QZPOS(rates, QStringLiteral("B%1").arg(bracket)), 10 + bracket);
    }
}

TEST(DataDictionary, EmptyValuesOfFields) {
    const Dictionary workers = QZDEF(QStringLiteral("HTRABAJA"));
    auto emptyOf = [&](const char* name) {
        return QZVACIO(workers[QZPOS(workers, QString::fromLatin1(name)) - 1]);
    };
    EXPECT_EQ(emptyOf("NombreTra"), runtime::Value(QString(40, u' ')));
    EXPECT_EQ(emptyOf("HorasMes"), runtime::Value(0));
    EXPECT_EQ(emptyOf("FechaB"), runtime::Value(runtime::Date()));
    EXPECT_EQ(emptyOf("Prorrata"), runtime::Value(false));
    EXPECT_EQ(QZVACIO(FieldDef{QStringLiteral("Raro"), 'M', 10, 0, QString()}), runtime::Value(false));
}

TEST(DataDictionary, NotesStructure) {
    const Structure notes = QZNOTAESTR();
    ASSERT_EQ(notes.size(), 9u);
    EXPECT_EQ(notes[0], (StructureField{QStringLiteral("FECHA"), 'D', 8, 0}));
    for (int chunk = 1; chunk <= 8; ++chunk)
        EXPECT_EQ(notes[chunk], (StructureField{QStringLiteral("TEXTO%1").arg(chunk), 'C', 250, 0}));
}

// The key texts are stored in the index files and evaluated there, so they
// must read exactly so, in this creation order.
std::map<QString, std::vector<TagDef>> expectedTags() {
    return {
        {QStringLiteral("HEMPRESA"),
         {{"NOMBRE", "UPPER(HEMPRESA->Nombre)"},
          {"NUMCLIENTE", "HEMPRESA->NumCliente"},
          {"NIF", "HEMPRESA->Nif"}}},
        {QStringLiteral("HTRABAJA"),
         {{"NOMBRETRA", "UPPER(HTRABAJA->NombreTra)"},
          {"NUMTRABAJA", "HTRABAJA->NumTrabaja"},
          {"DNITRA", "HTRABAJA->DniTra"},
          {"CLAVETRA", "HTRABAJA->ClaveTra"},
          {"CLAVEBAJ2",
           "SUBSTR(HTRABAJA->ClaveTra,1,4)+IIF(EMPTY(HTRABAJA->FechaB),SPACE(8),STR(99999999-VAL(DTOS("
           "HTRABAJA->FechaB)),8))+PADR(UPPER(HTRABAJA->NombreTra),40)+HTRABAJA->ClaveTra"}}},
        {QStringLiteral("HNOMINA"),
         {{"ANMESNUM", "HNOMINA->AnMesNum+HNOMINA->Dni"},
          {"DNI2", "HNOMINA->Dni+SUBSTR(HNOMINA->AnMesNum,1,4)+SUBSTR(HNOMINA->AnMesNum,5,2)"},
          {"CLAVENOM", "HNOMINA->ClaveNom+HNOMINA->AnMes"},
          {"CLAVENOM2",
           "HNOMINA->ClaveNom+IIF(EMPTY(HNOMINA->AnMes),\"999999\",STR(999999-VAL(HNOMINA->AnMes),6))"},
          {"IRPF",
           "SUBSTR(HNOMINA->AnMesNum,1,4)+HNOMINA->NifEmpre+HNOMINA->Dni+SUBSTR(HNOMINA->AnMesNum,5,2)"}}},
        {QStringLiteral("HTABLAS"), {{"ANYO", "HTABLAS->Anyo+DTOS(HTABLAS->FechaR)"}}},
    };
}

TEST(DataDictionary, IndexTagsAndTheirKeyTexts) {
    std::size_t total = 0;
    for (const auto& [table, tags] : expectedTags()) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(indexTagDefs(table), tags);
        total += tags.size();
    }
    EXPECT_EQ(total, 14u);
    EXPECT_TRUE(indexTagDefs(QStringLiteral("htrabaja")).empty());  // compared exactly
    EXPECT_TRUE(indexTagDefs(QStringLiteral("HNOTAS")).empty());
    EXPECT_EQ(mainTables(), (QStringList{QStringLiteral("HEMPRESA"), QStringLiteral("HTRABAJA"),
                                         QStringLiteral("HNOMINA"), QStringLiteral("HTABLAS")}));
}

// ---- Cross-check with tables and indexes written by the original runtime ----

QByteArray readFixture(const QString& name) {
    QFile file(kFixtures + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
    return file.readAll();
}

unsigned le16(const QByteArray& bytes, qsizetype at) {
    return quint8(bytes[at]) | unsigned(quint8(bytes[at + 1])) << 8;
}

quint32 le32(const QByteArray& bytes, qsizetype at) {
    return le16(bytes, at) | quint32(le16(bytes, at + 2)) << 16;
}

// The field descriptors of a DBF header: 32 bytes each from offset 32 up to 0x0D.
Structure dbfStructure(const QByteArray& dbf) {
    Structure structure;
    for (qsizetype at = 32; at + 32 <= dbf.size() && dbf[at] != '\x0D'; at += 32) {
        const QByteArray name = dbf.mid(at, 11);
        const char type = dbf[at + 11];
        int width = quint8(dbf[at + 16]);
        int decimals = quint8(dbf[at + 17]);
        if (type == 'C') {  // the decimals byte is the high byte of a text width
            width += decimals * 256;
            decimals = 0;
        }
        structure.push_back(
            {QString::fromLatin1(name.constData(), qstrnlen(name.constData(), 11)), type, width, decimals});
    }
    return structure;
}

TEST(DataDictionary, MatchesTheReferenceTables) {
    ASSERT_TRUE(QDir(kFixtures).exists()) << "reference tables missing at " << kFixtures.toStdString();
    for (const QString& table : mainTables()) {
        SCOPED_TRACE(table.toStdString());
        const QByteArray dbf = readFixture(table + QStringLiteral(".DBF"));
        ASSERT_GE(dbf.size(), 32);
        Structure expected = QZESTR(table);
        for (StructureField& field : expected)
            field.name = field.name.toUpper();  // DBF headers hold upper-case names
        EXPECT_EQ(dbfStructure(dbf), expected);
        EXPECT_EQ(int(le16(dbf, 8)), 32 + 32 * int(expected.size()) + 2);
        EXPECT_EQ(int(le16(dbf, 10)), recordLength(expected));
    }
}

// The tags of a CDX file in creation order (ascending header offset): names
// from the tag directory's root leaf, key texts from each tag header's pool.
std::vector<TagDef> cdxTags(const QByteArray& cdx) {
    std::vector<std::pair<quint32, TagDef>> found;
    const quint32 root = le32(cdx, 0);
    const unsigned keyLength = le16(cdx, 12);
    if (root + 512 > quint32(cdx.size()) || le16(cdx, root) != 3) {
        ADD_FAILURE() << "tag directory is not a single root leaf";
        return {};
    }
    const unsigned keys = le16(cdx, root + 2);
    const quint32 recordMask = le32(cdx, root + 14);
    const unsigned dupMask = quint8(cdx[root + 18]), trailMask = quint8(cdx[root + 19]);
    const unsigned recordBits = quint8(cdx[root + 20]), dupBits = quint8(cdx[root + 21]);
    const unsigned entryBytes = quint8(cdx[root + 23]);
    QByteArray previous;
    qsizetype keyEnd = root + 512;
    for (unsigned i = 0; i < keys; ++i) {
        quint64 entry = 0;
        for (unsigned b = 0; b < entryBytes; ++b)
            entry |= quint64(quint8(cdx[root + 24 + i * entryBytes + b])) << (8 * b);
        const quint32 headerOffset = quint32(entry & recordMask);
        const unsigned dup = (entry >> recordBits) & dupMask;
        const unsigned trail = (entry >> (recordBits + dupBits)) & trailMask;
        const unsigned stored = keyLength - dup - trail;
        keyEnd -= stored;
        const QByteArray key = previous.left(dup) + cdx.mid(keyEnd, stored) + QByteArray(trail, ' ');
        previous = key;
        const qsizetype pool = headerOffset + 512;
        const QByteArray expression =
            cdx.mid(pool + le16(cdx, headerOffset + 508), le16(cdx, headerOffset + 510) - 1);
        found.push_back(
            {headerOffset, {QString::fromLatin1(key.trimmed()), QString::fromLatin1(expression)}});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TagDef> tags;
    for (const auto& entry : found) tags.push_back(entry.second);
    return tags;
}

TEST(DataDictionary, TagsMatchTheReferenceIndexes) {
    ASSERT_TRUE(QDir(kFixtures).exists()) << "reference indexes missing at " << kFixtures.toStdString();
    for (const QString& table : mainTables()) {
        SCOPED_TRACE(table.toStdString());
        const QByteArray cdx = readFixture(table + QStringLiteral(".CDX"));
        ASSERT_GE(cdx.size(), 1024);
        EXPECT_EQ(cdxTags(cdx), indexTagDefs(table));
    }
}

}  // namespace
