#include "records/ImportState.h"

QString ImportError;
bool ImportErrorShown = false;

SiblingImport& siblingImport() {
    static SiblingImport import = [](const QString&, Values&, const QString&, const QString&) {
        return false;
    };
    return import;
}

bool QZIMPORTA(const QString& table, Values& values, const QString& siblingTable, const QString& field) {
    const SiblingImport& import = siblingImport();
    return import ? import(table, values, siblingTable, field) : false;
}
