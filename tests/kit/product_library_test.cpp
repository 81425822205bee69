// The product's resource library "QZ.DLL" as built: every template loads with the
// kit's loader and every control ID written in it can be bound (IDs are numbers,
// unique inside their template).
#include "kit/ResourceLibrary.h"
#include "kit/Template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(ProductLibraryTest, EveryTemplateLoadsAndEachIdIsBindable) {
    const QString path = QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL");
    ASSERT_TRUE(QFileInfo::exists(path)) << "QZ.DLL is built with these tests, at " << path.toStdString();
    ASSERT_NE(kit::ResourceLibrary::load(path), 0u);
    const QStringList templates = QDir(QStringLiteral(":/qz/templates")).entryList(QDir::Files);
    for (const QString& file : templates) {
        const QString name = QFileInfo(file).completeBaseName();
        SCOPED_TRACE(name.toStdString());
        QFile source(QStringLiteral(":/qz/templates/") + file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        static const QRegularExpression idProperty(
            QStringLiteral("<property name=\"id\"[^>]*>\\s*<number>(-?\\d+)</number>"));
        QList<int> written;
        for (auto match = idProperty.globalMatch(text); match.hasNext();)
            written << match.next().captured(1).toInt();
        EXPECT_EQ(written.size(), text.count(QStringLiteral("name=\"id\""))) << "an id that is not a number";

        QWidget parent;
        const kit::LoadedTemplate loaded = kit::loadTemplate(name, &parent);
        EXPECT_EQ(loaded.controls.size(), written.size()) << "an id written twice";
        for (int id : written) EXPECT_TRUE(loaded.controls.contains(id)) << id;
    }
    kit::ResourceLibrary::unload();
}
