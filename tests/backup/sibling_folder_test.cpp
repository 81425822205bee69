// The sibling program's folder: "RUTAVL.TXT" as the start-up reads it (written by the dialog, by
// hand, empty or missing), the folder path the imports use, and where the file system looks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "backup/ModuleState.h"
#include "backup/SiblingFolder.h"

using namespace backup;

namespace {

const QString kDefault = QStringLiteral("c:\\brenzaluna\\");

class SiblingFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        resetModuleState();
    }
    void TearDown() override {
        resetModuleState();
        QDir::setCurrent(previous_);
    }
    static void writeFolderFile(const QByteArray& bytes) {
        QFile file("RUTAVL.TXT");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray folderFile() {
        QFile file("RUTAVL.TXT");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QTemporaryDir dir_;
    QString previous_;
};

TEST_F(SiblingFolderTest, TheStartUpReadsTheFirstLineOfTheFolderFile) {
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        QString folder;  // SiblingDataFolder afterwards
        QString path;    // QZRUTA
    };
    const Case cases[] = {
        {"written by the dialog", QByteArray("c:\\datos\\\\\x1a"), "c:\\datos\\\\", "c:\\datos\\"},
        {"forward slashes", QByteArray("c:/datos/\x1a"), "c:/datos/", "c:/datos\\"},
        {"by hand, LF line ends", QByteArray("  d:\\nominas \n\nsegunda\n"), "d:\\nominas", "d:\\nominas\\"},
        {"CR LF line ends, no end mark", QByteArray("/srv/brenzaluna/\r\n"), "/srv/brenzaluna/",
         "/srv/brenzaluna\\"},
        {"Windows-1252 text", QByteArray("c:\\n\xf3minas\\\x1a"), "c:\\nóminas\\", "c:\\nóminas\\"},
        {"empty", QByteArray(""), kDefault, kDefault},
        {"blanks only", QByteArray("   \x1a"), kDefault, kDefault},
        {"only the end mark", QByteArray("\x1a"), kDefault, kDefault},
        {"missing", std::nullopt, kDefault, kDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetModuleState();
        QFile::remove("RUTAVL.TXT");
        if (c.file) writeFolderFile(*c.file);
        QZLEERUTA();
        EXPECT_EQ(moduleState().SiblingDataFolder, c.folder);
        EXPECT_EQ(QZRUTA(), c.path);
    }
}

TEST_F(SiblingFolderTest, AFolderLineIsReadUpTo200Characters) {
    writeFolderFile("/" + QByteArray(250, 'a') + "\x1a");
    QZLEERUTA();
    EXPECT_EQ(moduleState().SiblingDataFolder, "/" + QString(199, u'a'));
}

TEST_F(SiblingFolderTest, TheDialogStoresTheTextWithABackslashAndTheEndMark) {
    storeSiblingFolder(QStringLiteral("  c:\\datos  "));
    EXPECT_EQ(moduleState().SiblingDataFolder, QStringLiteral("c:\\datos\\"));
    EXPECT_EQ(folderFile(), QByteArray("c:\\datos\\\x1a"));

    storeSiblingFolder(QStringLiteral("/home/ana/brenzaluna/"));  // a Linux path as typed
    EXPECT_EQ(folderFile(), QByteArray("/home/ana/brenzaluna/\x1a"));
    EXPECT_EQ(siblingFsPath(QZRUTA()), QStringLiteral("/home/ana/brenzaluna/"));

    // An empty folder is stored as such (the imports look in the root folder) and the next start
    // keeps the default.
    storeSiblingFolder(QString());
    EXPECT_EQ(QZRUTA(), QStringLiteral("\\"));
    EXPECT_EQ(folderFile(), QByteArray("\x1a"));
    resetModuleState();
    QZLEERUTA();
    EXPECT_EQ(moduleState().SiblingDataFolder, kDefault);
}

TEST_F(SiblingFolderTest, StoredPathsBecomeFileSystemPaths) {
    EXPECT_EQ(siblingFsPath(QStringLiteral("c:\\brenzaluna\\EMPRESAS.DBF")),
              QStringLiteral("/brenzaluna/EMPRESAS.DBF"));
    EXPECT_EQ(siblingFsPath(QStringLiteral("\\")), QStringLiteral("/"));
    EXPECT_EQ(siblingFsPath(QStringLiteral("D:datos\\")), QStringLiteral("datos/"));
    EXPECT_EQ(siblingFsPath(QStringLiteral("datos\\velarno\\")), QStringLiteral("datos/velarno/"));
    EXPECT_EQ(siblingFsPath(QStringLiteral("/srv/b\\")), QStringLiteral("/srv/b/"));
}

TEST_F(SiblingFolderTest, TheSiblingsFilesAreFoundWithoutRegardToCase) {
    QDir().mkpath("velarno");
    QFile("velarno/empresas.dbf").open(QIODevice::WriteOnly);
    EXPECT_EQ(findSiblingFile("velarno/", "EMPRESAS.DBF"), std::optional<QString>("velarno/empresas.dbf"));
    EXPECT_FALSE(findSiblingFile("velarno/", "TRABAJA.DBF").has_value());
    EXPECT_FALSE(findSiblingFile("nowhere/", "EMPRESAS.DBF").has_value());
}

}  // namespace
