// The folder dialog of the sibling program's data through its real widgets, from the menu item:
// what it shows, "Aceptar" storing what was typed (text + 0x1A in "RUTAVL.TXT"), "Cancelar"
// changing nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "backup/ModuleState.h"
#include "backup/SiblingFolder.h"
#include "backup/screens/SiblingFolderDialog.h"
#include "kit/Dialog.h"
#include "kit/DialogDriver.h"

namespace {

QAbstractButton* buttonNamed(QWidget& dialog, const QString& caption) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text().trimmed() == caption) return button;
    return nullptr;
}

class SiblingFolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        backup::resetModuleState();
    }
    void TearDown() override {
        kit::Dialog::setHook(nullptr);
        backup::resetModuleState();
        QDir::setCurrent(previous_);
    }
    // Runs the dialog, typing `typed` (when given) and pressing the button of that caption.
    void runDialog(const std::optional<QString>& typed, const QString& button) {
        kit::Dialog::setHook([&](kit::Dialog& dialog) {
            kit::Dialog::setHook(nullptr);
            title_ = dialog.windowTitle();
            size_ = dialog.size();
            for (QLabel* label : dialog.findChildren<QLabel*>()) labels_ << label->text();
            kit::DialogDriver driver(dialog);
            shown_ = driver.text(101);
            if (typed) {
                driver.typeInto(101, QString());
                driver.key(Qt::Key_Delete);
                driver.type(*typed);
            }
            QAbstractButton* pressed = buttonNamed(dialog, button);
            ASSERT_NE(pressed, nullptr) << button.toStdString();
            QTest::mouseClick(pressed, Qt::LeftButton);
            if (dialog.isVisible()) dialog.end(false);
        });
        backup::QZRUTAVELARNO();
    }
    static QByteArray folderFile() {
        QFile file("RUTAVL.TXT");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QTemporaryDir dir_;
    QString previous_, title_, shown_;
    QStringList labels_;
    QSize size_;
};

TEST_F(SiblingFolderDialogTest, ShowsTheFolderAndAcceptStoresWhatWasTyped) {
    runDialog(QStringLiteral("d:\\velarno"), QStringLiteral("&Aceptar"));
    EXPECT_EQ(title_, QStringLiteral("Carpeta de datos de BRENZALUNA"));
    EXPECT_EQ(size_, QSize(520, 150));
    EXPECT_TRUE(
        labels_.contains(QStringLiteral("Carpeta donde están empresas y trabajadores de BRENZALUNA:")));
    EXPECT_EQ(shown_.trimmed(), QStringLiteral("c:\\brenzaluna\\"));
    EXPECT_EQ(backup::moduleState().SiblingDataFolder, QStringLiteral("d:\\velarno\\"));
    EXPECT_EQ(folderFile(), QByteArray("d:\\velarno\\\x1a"));
    EXPECT_EQ(backup::QZRUTA(), QStringLiteral("d:\\velarno\\"));

    // The next opening shows what was stored.
    runDialog(std::nullopt, QStringLiteral("&Cancelar"));
    EXPECT_EQ(shown_.trimmed(), QStringLiteral("d:\\velarno\\"));
}

TEST_F(SiblingFolderDialogTest, CancelChangesNothing) {
    runDialog(QStringLiteral("/otra/carpeta/"), QStringLiteral("&Cancelar"));
    EXPECT_EQ(backup::moduleState().SiblingDataFolder, QStringLiteral("c:\\brenzaluna\\"));
    EXPECT_EQ(folderFile(), QByteArray("(none)"));
}

TEST_F(SiblingFolderDialogTest, AnEmptyFolderIsStoredAsOnlyTheEndMark) {
    runDialog(QString(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(backup::moduleState().SiblingDataFolder, QString());
    EXPECT_EQ(folderFile(), QByteArray("\x1a"));
}

}  // namespace
