#pragma once
// A data folder prepared as at start-up, made the working folder, with a few
// records in every table (the notes table too), on a fixed clock; a target
// folder for the archives; the tools a user has to open them (Info-ZIP's zip
// and unzip, Python's zipfile) and small file helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <map>

#include "backup/Backup.h"
#include "datastore/DataDictionary.h"
#include "datastore/ModuleState.h"
#include "datastore/TablePreparation.h"
#include "kit/services/Choosers.h"
#include "kit/services/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "tests/support/Records.h"

namespace backup_tests {

using runtime::Database;
using test_support::addRecord;

inline const QString kArchiveName = QStringLiteral("Qz20260402.zip");
// The first maintenance folder and recovery folder made on the fixed clock.
inline const QString kFirstM = QStringLiteral("COPIAS\\TMP202604021030000001\\");
inline const QString kFirstR = QStringLiteral("RECUPERACION\\RES202604021030000001\\");

// The nine table files in archive order.
inline const QStringList& tableFiles() {
    static const QStringList files = {"HEMPRESA.DBF", "HEMPRESA.CDX", "HTRABAJA.DBF",
                                      "HTRABAJA.CDX", "HNOMINA.DBF",  "HNOMINA.CDX",
                                      "HTABLAS.DBF",  "HTABLAS.CDX",  "HNOTAS.DBF"};
    return files;
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The permission bits of a file or folder, -1 when it is not there.
inline int modeOf(const QString& path) {
    struct stat st;
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Every file under a folder, by path relative to it.
using FolderImage = std::map<QString, QByteArray>;
inline FolderImage imageOf(const QString& folder) {
    FolderImage image;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        image[QDir(folder).relativeFilePath(path)] = readBytes(path);
    }
    return image;
}

struct ToolRun {
    int exitCode = -1;
    QString output;
    QByteArray bytes;  // the output as it came
};

// Runs a program to its end (stdout and stderr together).
inline ToolRun runTool(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return {-1, QStringLiteral("did not finish: ") + program, {}};
    const QByteArray bytes = process.readAll();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(bytes), bytes};
}

// Python 3 as Debian installs it, else the first on the path.
inline QString python3() {
    const QString system =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

// Runs a Python 3 script with its arguments.
inline ToolRun runPython(const QString& script, const QStringList& arguments = {}) {
    return runTool(python3(), QStringList{QStringLiteral("-c"), script} + arguments);
}

// Info-ZIP's test of an archive and Python's zipfile reading every entry back
// (names, sizes and CRCs checked by both); the entry names in order.
inline QStringList checkedByOtherTools(const QString& archive) {
    const ToolRun unzip = runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.toStdString();
    EXPECT_TRUE(unzip.output.contains(QStringLiteral("No errors detected"))) << unzip.output.toStdString();
    const ToolRun python = runPython(QStringLiteral("import sys, zipfile\n"
                                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                                    "assert z.testzip() is None\n"
                                                    "for i in z.infolist():\n"
                                                    "    assert len(z.read(i)) == i.file_size\n"
                                                    "    print(i.filename)\n"),
                                     {archive});
    EXPECT_EQ(python.exitCode, 0) << python.output.toStdString();
    return python.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The working folder becomes a fresh data folder prepared as at start-up, with
// records in every table, on a fixed clock; a second folder receives the
// archives. Everything is closed and put back at the end.
class BackupFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid() && target_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(data_.path());
        runtime::Clock::setFixedNow(QDateTime(QDate(2026, 4, 2), QTime(10, 30, 0)));
        {
            kit::MessageScript script;
            ASSERT_TRUE(datastore::QZPREPARAFICHEROS());
        }
        addRecord("HEMPRESA", {{"NumCliente", "0001"}, {"Nif", "012345678Z"}, {"Nombre", "GARCÍA LUZ"}});
        addRecord("HEMPRESA", {{"NumCliente", "0002"}, {"Nif", "B12345678"}, {"Nombre", "ÑANDÚ S.L."}});
        addRecord("HTRABAJA", {{"NumTrabaja", "0001"}, {"NombreTra", "ANA PÉREZ"}, {"ClaveTra", "00010001"}});
        addRecord("HNOMINA", {{"AnMesNum", "2026030001"}, {"AnMes", "202603"}, {"ClaveNom", "00010001"}});
        addRecord("HTABLAS", {{"Anyo", "2026"}});
        ASSERT_NE(Database::use("HNOTAS", "HNOTAS", runtime::ShareMode::Shared), 0);
        addRecord("HNOTAS", {{"FECHA", runtime::Date(2026, 4, 1)}, {"TEXTO1", "Llamar a la gestoría"}});
        Database::close("HNOTAS");
        Database::commitAll();
    }
    void TearDown() override {
        Database::closeAll();
        Database::setAutoOpen(true);
        datastore::resetModuleState();
        runtime::Clock::reset();
        QDir::setCurrent(oldCwd_);
    }

    // A backup of the nine files into the target folder that goes as it should.
    void backUpTheNineFiles() {
        kit::MessageScript script;
        script.wait("Copia de seguridad", "Copiando y verificando los ficheros de datos...");
        script.info("Copia de seguridad",
                    "Copia hecha: " + target() + "\r\n9 ficheros de datos verificados en el zip.");
        kit::ChooserScript chooser;
        chooser.answer(target_.path());
        backup::QZCOPIAZIP();
    }

    QString data(const QString& name) const { return data_.filePath(name); }
    QString target(const QString& name = kArchiveName) const { return target_.filePath(name); }
    QString targetFolder() const { return target_.path() + QStringLiteral("/"); }

    QTemporaryDir data_, target_;
    QString oldCwd_;
};

}  // namespace backup_tests
