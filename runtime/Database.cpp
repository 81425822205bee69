#include "runtime/Database.h"

#include <QFileInfo>

#include "runtime/RuntimeError.h"

namespace runtime {

// Owns the areas; a null entry is a closed area whose number can be given out again.
std::vector<std::unique_ptr<WorkArea>> Database::areas_;
int Database::selected_ = 0;
bool Database::netErr_ = false;
bool Database::deletedHidden_ = false;
bool Database::autoOpen_ = true;

namespace {

QString withExtension(const QString& fileName) {
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".DBF") : fileName;
}

// A share refused by another holder: the runtime reports a sharing violation (32)
// or an access refusal (5) and the program tests the network-error flag.
bool isShareRefusal(const dbf::Status& status) {
    return status.isNetErr() || status.osCode == 32 || status.osCode == 5;
}

}  // namespace

int Database::use(const QString& fileName, const QString& alias, ShareMode mode, bool readOnly) {
    return open(fileName, alias, mode, readOnly, false);
}

int Database::useRaisingRefusal(const QString& fileName, const QString& alias, ShareMode mode,
                                bool readOnly) {
    return open(fileName, alias, mode, readOnly, true);
}

int Database::open(const QString& fileName, const QString& alias, ShareMode mode, bool readOnly,
                   bool raiseRefusal) {
    refuseHere();
    netErr_ = false;
    const QString path = withExtension(fileName);
    const QString name = alias.isEmpty() ? QFileInfo(path).completeBaseName().toUpper() : alias;
    if (area(name))
        throw RuntimeError(QStringLiteral("Alias actualmente en uso"), dbf::EG_DUPALIAS, 0, 0, path,
                           QStringLiteral("DBUSEAREA"), QStringLiteral("DBCMD"))
            .raisedHere();
    dbf::OpenOptions options;
    options.shared = mode == ShareMode::Shared;
    options.readOnly = readOnly;
    options.autoOpenIndex = autoOpen_;
    options.alias = name.toStdString();
    std::unique_ptr<dbf::Table> table;
    const dbf::Status status = dbf::Table::open(path.toStdString(), options, &table);
    if (!status.isOk()) {
        if (isShareRefusal(status) && !raiseRefusal) {
            netErr_ = true;
            return 0;
        }
        throw RuntimeError::fromStatus(status).raisedHere();
    }
    size_t slot = 0;
    while (slot < areas_.size() && areas_[slot]) ++slot;
    if (slot == areas_.size()) areas_.emplace_back();
    const int number = static_cast<int>(slot) + 1;
    areas_[slot] = std::make_unique<WorkArea>(number, name, path, std::move(table));
    selected_ = number;
    return number;
}

void Database::create(const QString& fileName, const std::vector<dbf::FieldDefinition>& structure) {
    refuseHere();
    const dbf::Status status = dbf::Table::create(withExtension(fileName).toStdString(), structure);
    if (!status.isOk()) throw RuntimeError::fromStatus(status).raisedHere();
}

WorkArea* Database::area(const QString& alias) {
    refuseHere();
    for (const auto& a : areas_)
        if (a && a->alias().compare(alias, Qt::CaseInsensitive) == 0) return a.get();
    return nullptr;
}

WorkArea* Database::area(int number) {
    refuseHere();
    // Numbers outside the list give null, as does the number of a closed area.
    if (number < 1 || number > static_cast<int>(areas_.size())) return nullptr;
    return areas_[number - 1].get();
}

WorkArea& Database::require(const QString& alias) {
    WorkArea* a = area(alias);
    if (!a)
        throw RuntimeError(QStringLiteral("No existe el alias"), dbf::EG_NOALIAS, 0, 0, {}, alias,
                           QStringLiteral("BASE"))
            .raisedHere();
    return *a;
}

bool Database::select(const QString& alias) {
    WorkArea* a = area(alias);
    if (!a) return false;
    selected_ = a->number();
    return true;
}

void Database::close(const QString& alias) {
    WorkArea* a = area(alias);
    if (!a) return;
    // Taking the area out of the list first frees the slot even when close() raises an error.
    std::unique_ptr<WorkArea> owned = std::move(areas_[a->number() - 1]);
    owned->close();
}

void Database::closeAll() {
    refuseHere();
    // Every area is closed even when one fails; the first failure is raised.
    std::optional<RuntimeError> first;
    for (auto& a : areas_) {
        if (!a) continue;
        std::unique_ptr<WorkArea> owned = std::move(a);
        try {
            owned->close();
        } catch (const RuntimeError& e) {
            if (!first) first = e;
        }
    }
    areas_.clear();
    selected_ = 0;
    if (first) throw *first;
}

void Database::commitAll() {
    refuseHere();
    for (auto& a : areas_)
        if (a) a->commit();
}

std::vector<WorkArea*> Database::areas() {
    refuseHere();
    std::vector<WorkArea*> out;
    for (auto& a : areas_)
        if (a) out.push_back(a.get());
    return out;
}

// Keeps the number and not a pointer, because the area may be closed before the guard ends.
PositionGuard::PositionGuard(WorkArea& area)
    : areaNumber_(area.number()),
      order_(area.order()),
      scopeTop_(area.scopeTop()),
      scopeBottom_(area.scopeBottom()),
      recno_(area.recNo()) {}

PositionGuard::~PositionGuard() {
    WorkArea* area = Database::area(areaNumber_);
    if (!area) return;
    // An exception leaving a destructor would end the program, so a failed restore is dropped. The
    // record comes last, so that it holds whatever the order and scopes did to the position.
    try {
        area->setOrder(order_);
        if (!order_.isEmpty()) area->setScopes(scopeTop_, scopeBottom_);
        area->goTo(recno_);
    } catch (const RuntimeError&) {
    }
}

RecordGuard::RecordGuard(WorkArea& area) : area_(area), recno_(area.recNo()) {}

RecordGuard::~RecordGuard() {
    try {
        area_.goTo(recno_);
    } catch (...) {
    }
}

CloseGuard::~CloseGuard() {
    closeQuietly(alias_);
}

void closeQuietly(const QString& alias) noexcept {
    try {
        if (Database::area(alias)) Database::close(alias);
    } catch (...) {
    }
}

}  // namespace runtime
