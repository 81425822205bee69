#include "datastore/IndexTags.h"

#include "datastore/IndexFiles.h"
#include "kit/services/MessageBox.h"
#include "runtime/Database.h"

namespace datastore {

using runtime::Database;

bool QZINDEXTAGS(const QString& table, const QString& indexFile) {
    createTagsInFile(table, indexFile.isEmpty() ? QString() : indexFile + QStringLiteral(".CDX"));
    return true;
}

void createTagsInFile(const QString& table, const QString& fileName) {
    const std::vector<TagDef> tags = indexTagDefs(table);
    if (tags.empty()) return;
    // The stored expressions name the table by alias, so the selected area must
    // be the table under its own name.
    runtime::WorkArea* area = Database::current();
    if (!area || area->alias().compare(table, Qt::CaseInsensitive) != 0) area = &Database::require(table);
    if (area->number() != Database::selected()) Database::select(area->number());
    // One pass over the records builds every tag (the same file as one call per tag).
    std::vector<std::pair<QString, QString>> definitions;
    definitions.reserve(tags.size());
    for (const TagDef& tag : tags) definitions.emplace_back(tag.name, tag.expression);
    area->createTags(definitions, fileName);
}

bool QZINDICES(const QString& table) {
    runtime::SelectGuard keepSelection;
    if (Database::use(table, table, runtime::ShareMode::Exclusive) == 0) {
        kit::MsgStop(QStringLiteral("No puedo abrir ") + table +
                         QStringLiteral(".DBF en exclusiva para crear los índices."),
                     QStringLiteral("Error"));
        return false;
    }
    runtime::CloseGuard closer(table);
    // Built under a temporary name and renamed into place: a stop halfway
    // leaves no index file, which the next start builds again.
    buildTemporaryIndex(Database::require(table), table);
    publishTemporaryIndex(table);
    Database::close(table);
    return true;
}

std::vector<dbf::FieldDefinition> driverStructure(const Structure& structure) {
    std::vector<dbf::FieldDefinition> out;
    out.reserve(structure.size());
    for (const StructureField& f : structure)
        out.push_back({f.name.toUpper().toStdString(), f.type, f.width, f.decimals});
    return out;
}

}  // namespace datastore
