// The import's failures on sibling files that are not sound tables: anything they hold is outside
// input, so a damaged file is a failure naming it in ImportError and the log, never a crash or the
// error handler, and the file is left as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "backup/ModuleState.h"
#include "backup/SiblingFolder.h"
#include "backup/SiblingImport.h"
#include "payroll/RecordValues.h"
#include "records/ModuleState.h"
#include "runtime/Database.h"

namespace {

const QString kSibling = QStringLiteral(NODIRA_TEST_DATA "/harbour/sibling/");

void patch(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(offset);
    file.write(bytes);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SiblingImportFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid() && sibling_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(data_.path());
        runtime::Database::setDeletedHidden(true);
        backup::resetModuleState();
        records::resetModuleState();
        backup::storeSiblingFolder(sibling_.path() + u'/');
    }
    void TearDown() override {
        runtime::Database::closeAll();
        backup::resetModuleState();
        records::resetModuleState();
        QDir::setCurrent(previous_);
    }
    QTemporaryDir data_, sibling_;
    QString previous_;
};

TEST_F(SiblingImportFailureTest, ADamagedTableIsAFailureNamingTheFile) {
    struct Damage {
        const char* name;
        std::function<void(const QString& path)> damage;
    };
    const Damage damages[] = {
        {"header cut short", [](const QString& path) { QFile(path).resize(20); }},
        {"field descriptors cut short", [](const QString& path) { QFile(path).resize(100); }},
        {"no field terminator", [](const QString& path) { patch(path, 32 * 19 + 32, QByteArray(2, 'A')); }},
        {"header length past the file",
         [](const QString& path) { patch(path, 8, QByteArray("\xff\xff", 2)); }},
        {"a field of an unknown type", [](const QString& path) { patch(path, 32 + 32 + 11, "Z"); }},
        {"records cut short", [](const QString& path) { QFile(path).resize(642 + 267 * 3 + 100); }},
    };
    const payroll::Dictionary& dict = payroll::dictionary(QStringLiteral("HEMPRESA"));
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const QString path = sibling_.path() + QStringLiteral("/EMPRESAS.DBF");
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(kSibling + QStringLiteral("EMPRESAS.DBF"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        d.damage(path);
        const QByteArray before = contents(path);
        QFile::remove(QStringLiteral("qz_import.log"));

        payroll::Values values = payroll::emptyValues(dict);
        payroll::setValue(dict, values, QStringLiteral("Nif"), QStringLiteral("12345678Z"));
        EXPECT_FALSE(backup::QZIMPORTA(QStringLiteral("HEMPRESA"), values, QStringLiteral("EMPRESAS"),
                                       QStringLiteral("Nif")));
        const QString file = backup::QZRUTA() + QStringLiteral("EMPRESAS.DBF");
        const QString& error = records::moduleState().ImportError;
        EXPECT_TRUE(error.startsWith(QStringLiteral("No puedo leer ") + file + QStringLiteral("\r\n")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral(" | fichero=")) && error.contains(QStringLiteral(" | en=")))
            << error.toStdString();
        EXPECT_TRUE(contents(QStringLiteral("qz_import.log")).contains("Importacion EMPRESAS: error "));
        EXPECT_EQ(contents(path), before);
        EXPECT_EQ(runtime::Database::area(QStringLiteral("EMPRESAS")), nullptr);
    }
}

}  // namespace
