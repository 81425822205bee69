#include "datastore/DiagnosticLog.h"

#include "runtime/Clock.h"

#include <QByteArray>
#include <QFile>

namespace datastore {

void appendLogLine(const QString& fileName, const QString& text) {
    const QString line = runtime::Clock::now().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) + u' ' + text +
                         QStringLiteral("\r\n");
    const QByteArray bytes = line.toUtf8();

    // Append mode creates a missing file without ever truncating an existing
    // one, and every write lands at the current end even when another
    // workstation appends to the same log. Unbuffered: the line goes out in
    // one write.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
    file.write(bytes);
    file.close();
}

void QZLOG(const QString& text) {
    appendLogLine(QStringLiteral("qz_import.log"), text);
}

}  // namespace datastore
