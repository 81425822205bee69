#include "datastore/IndexRebuild.h"

#include <QString>

#include <array>

#include "datastore/DataDictionary.h"
#include "datastore/DataPaths.h"
#include "datastore/FileSteps.h"
#include "datastore/IndexFiles.h"
#include "datastore/MaintenanceMode.h"
#include "kit/services/MessageBox.h"
#include "runtime/Database.h"

namespace datastore {

using runtime::Database;
using runtime::kCrLf;

namespace {

const QString kTitle = QStringLiteral("Regenerar índices");

class IndexRebuild {
public:
    void run() {
        const std::optional<runtime::FailureValue> failure = runProtected([&] { rebuild(); });
        if (failure) failureText_ = runtime::stepFailureText(step_, *failure);
        if (exclusive_) rollBack();
        if (!restorable_) {
            if (state_) Database::setAutoOpen(state_->autoOpen);
            QZMANTCERRAR(failureText_ + kCrLf + QStringLiteral("Indices anteriores en ") + folder_);
            return;
        }
        if (!QZMANTFIN(state_)) return;
        if (done_) {
            QZLIMPIATMP(folder_);
            removeQuietly(QStringLiteral("REINDEX.TXT"));
            kit::MsgInfo(QStringLiteral("Todos los índices regenerados. QZ sigue abierto."), kTitle);
            return;
        }
        QString text = failureText_;
        if (!folder_.isEmpty())
            text += kCrLf + QStringLiteral("Indices anteriores conservados en ") + folder_;
        kit::MsgStop(text, kTitle);
    }

private:
    struct IndexFile {
        bool existedBefore = false;
        bool replaced = false;  // the new file took the index file's name
    };

    void rebuild() {
        step_ = QStringLiteral("Preparar mantenimiento");
        QZMANTINICIO(state_);
        step_ = QStringLiteral("Abrir las tablas en exclusiva");
        (void)QZABREEXCLUSIVA();
        exclusive_ = true;
        folder_ = QZTMPMANT();
        if (folder_.isEmpty())
            runtime::raiseFailure(
                QStringLiteral("No puedo crear una carpeta temporal para conservar los índices anteriores."));
        const QStringList& tables = mainTables();
        for (int i = 0; i < tables.size(); ++i) {
            step_ = QStringLiteral("Guardar índice ") + indexName(tables[i]);
            saveIndex(tables[i], files_[static_cast<size_t>(i)]);
        }
        replacing_ = true;
        for (int i = 0; i < tables.size(); ++i) {
            step_ = QStringLiteral("Regenerar índice ") + indexName(tables[i]);
            replaceIndex(tables[i], files_[static_cast<size_t>(i)]);
        }
        done_ = true;
    }

    void saveIndex(const QString& table, IndexFile& file) {
        runtime::WorkArea& area = Database::require(table);
        area.commit();
        area.ordListClear();
        const QString index = indexName(table);
        file.existedBefore = fileThere(index);
        if (!file.existedBefore) return;
        const QString copy = folder_ + index;
        const QString cannotSave = QStringLiteral("No puedo guardar el índice anterior de ") + table +
                                   QStringLiteral(". No se ha regenerado nada.");
        try {
            copyFile(index, copy);
            // The copies are what a failed rebuild gives back: their names too must be on disk.
            syncFolder(folder_);
        } catch (...) {
            runtime::raiseFailure(cannotSave);
        }
        const qint64 size = QZTAM(copy);
        if (size < 0 || size != QZTAM(index)) runtime::raiseFailure(cannotSave);
    }

    void replaceIndex(const QString& table, IndexFile& file) {
        const QString cannotReplace =
            QStringLiteral("No puedo sustituir ") + indexName(table) + QStringLiteral(".");
        runtime::WorkArea& area = Database::require(table);
        area.ordListClear();
        try {
            removeTemporaryIndex(table);  // left by an interrupted rebuild
        } catch (...) {
            runtime::raiseFailure(cannotReplace);
        }
        buildTemporaryIndex(area, table);
        try {
            renameFile(temporaryIndexName(table), indexName(table));
        } catch (...) {
            runtime::raiseFailure(cannotReplace);
        }
        file.replaced = true;
        syncFolder();
    }

    // Puts back the saved copy of every index file already replaced; the
    // others are still the previous files. Temporary files are deleted.
    void rollBack() {
        const std::optional<runtime::FailureValue> failure = runProtected([&] {
            for (const QString& table : mainTables())
                if (runtime::WorkArea* area = Database::area(table)) area->ordListClear();
            if (done_ || !replacing_) return;
            const QStringList& tables = mainTables();
            for (int i = 0; i < tables.size(); ++i) restoreIndex(tables[i], files_[static_cast<size_t>(i)]);
        });
        if (!failure) return;
        done_ = false;
        restorable_ = false;
        failureText_ += kCrLf + QStringLiteral("Restaurar índices: ") + QZERRORMANT(*failure);
    }

    void restoreIndex(const QString& table, const IndexFile& file) {
        try {
            removeTemporaryIndex(table);
        } catch (...) {
            // A leftover temporary file harms nothing; the next rebuild deletes it.
        }
        if (!file.replaced) return;
        const QString index = indexName(table);
        if (!file.existedBefore) {
            try {
                removeFile(index);
                syncFolder();
            } catch (...) {
                runtime::raiseFailure(QStringLiteral("No puedo retirar el índice nuevo de ") + table +
                                      QStringLiteral("."));
            }
            return;
        }
        const QString saved = folder_ + index;
        // A copy that cannot even be looked at is one that cannot be restored (below).
        if (probeFile(saved) == std::optional<bool>(false))
            runtime::raiseFailure(QStringLiteral("Falta la copia anterior de ") + index +
                                  QStringLiteral(". No se puede restaurar."));
        const QString cannotRestore =
            QStringLiteral("No puedo restaurar ") + index + QStringLiteral(". Conserve la copia de índices.");
        const QString temporary = temporaryIndexName(table);
        try {
            copyFile(saved, temporary);
            if (QZTAM(temporary) != QZTAM(saved)) runtime::raiseFailure(cannotRestore);
            renameFile(temporary, index);
            syncFolder();
        } catch (...) {
            runtime::raiseFailure(cannotRestore);
        }
    }

    MaintenanceState state_;
    QString step_;
    QString folder_;  // the maintenance folder, with its trailing backslash
    QString failureText_;
    std::array<IndexFile, 4> files_{};
    bool exclusive_ = false;
    bool replacing_ = false;
    bool done_ = false;
    bool restorable_ = true;
};

}  // namespace

void QZPIDEREINDEX() {
    if (!kit::MsgYesNo(QStringLiteral("Regenerar ahora todos los índices sin salir de QZ?") + kCrLf +
                           QStringLiteral("Los demas puestos deben cerrar QZ. Los DBF no se modifican."),
                       kTitle))
        return;
    IndexRebuild().run();
}

bool QZREINDEXARRANQUE() {
    return true;
}

}  // namespace datastore
