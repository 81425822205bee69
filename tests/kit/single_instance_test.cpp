// The single-instance rule with real processes, and the private temporary folder it falls back
// on.
#include "kit/SingleInstance.h"
#include "kit/services/TempFolder.h"
#include "tests/kit/ChildScenarios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(SingleInstance, LockIsNamedAfterTheExecutableInUpperCase) {
    EXPECT_EQ(kit::SingleInstance::lockName(QStringLiteral("/opt/nodira/nodira")),
              QStringLiteral("NODIRA.lock"));
    EXPECT_EQ(kit::SingleInstance::lockName(QStringLiteral("Nodira.exe")), QStringLiteral("NODIRA.lock"));
    EXPECT_EQ(kit::SingleInstance::lockName(QStringLiteral("./kit_tests")), QStringLiteral("KIT_TESTS.lock"));
}

TEST(SingleInstance, ASecondStartEndsAtOnceSilentlyWhileTheFirstRuns) {
    QTemporaryDir runtimeDir;
    const QStringList env{QStringLiteral("XDG_RUNTIME_DIR=") + runtimeDir.path()};

    QProcess first;
    first.setProcessChannelMode(QProcess::SeparateChannels);
    kit_tests::startChild(first, QStringLiteral("instance"), runtimeDir.path(), env);
    ASSERT_TRUE(first.waitForReadyRead(60000));
    ASSERT_EQ(first.readLine().trimmed(), "running");
    EXPECT_TRUE(QFile::exists(runtimeDir.filePath(QStringLiteral("KIT_TESTS.lock"))));

    QProcess second;
    kit_tests::startChild(second, QStringLiteral("instance"), runtimeDir.path(), env);
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput(), QByteArray());  // MAIN never ran
    EXPECT_EQ(second.readAllStandardError(), QByteArray());   // and nothing was said
    EXPECT_EQ(first.state(), QProcess::Running);              // the first copy is undisturbed

    first.closeWriteChannel();  // the first copy ends and gives the lock back
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);

    QProcess third;
    kit_tests::startChild(third, QStringLiteral("instance"), runtimeDir.path(), env);
    ASSERT_TRUE(third.waitForReadyRead(60000));
    EXPECT_EQ(third.readLine().trimmed(), "running");
    third.closeWriteChannel();
    ASSERT_TRUE(third.waitForFinished(60000));
}

TEST(TempFolder, BaseComesFromTempThenTmpThenTmpdirThenSlashTmp) {
    struct Case {
        const char* temp;
        const char* tmp;
        const char* tmpdir;
        const char* base;
    };
    const Case cases[] = {
        {"/a", "/b", "/c", "/a"}, {"", "/b", "/c", "/b"}, {"", "", "/c/", "/c"}, {"", "", "", "/tmp"}};
    const QByteArray saved[] = {qgetenv("TEMP"), qgetenv("TMP"), qgetenv("TMPDIR")};
    for (const Case& c : cases) {
        qputenv("TEMP", c.temp);
        qputenv("TMP", c.tmp);
        qputenv("TMPDIR", c.tmpdir);
        EXPECT_EQ(kit::tempBaseFolder(), QString::fromLatin1(c.base));
    }
    qputenv("TEMP", saved[0]);
    qputenv("TMP", saved[1]);
    qputenv("TMPDIR", saved[2]);
}

TEST(TempFolder, PrivateFolderIsOursWithMode0700AndNeverALink) {
    QTemporaryDir base;
    const QString ours = base.filePath(QStringLiteral("ours"));
    ASSERT_TRUE(QDir().mkdir(ours));
    ::chmod(QFile::encodeName(ours).constData(), 0755);
    const QString fresh = base.filePath(QStringLiteral("fresh"));
    const QString link = base.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(ours, link));
    const QString file = base.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);

    struct Case {
        QString path;
        bool usable;
    };
    for (const Case& c : {Case{fresh, true}, Case{ours, true}, Case{link, false}, Case{file, false}}) {
        EXPECT_EQ(kit::makePrivateFolder(c.path), c.usable) << c.path.toStdString();
        if (!c.usable) continue;
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    const QString folder = kit::privateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
