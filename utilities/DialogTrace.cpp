#include "utilities/DialogTrace.h"

#include "datastore/DiagnosticLog.h"

namespace utilities {

bool QZDIALOGTRAZA(const QString& text) {
    datastore::appendLogLine(QString::fromLatin1(kDialogTraceFile), text);
    return true;
}

}  // namespace utilities
