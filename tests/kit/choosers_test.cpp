// File and folder choosers: Windows filter texts, the queued-answer script, and the real
// non-native dialog driven in its loop.
#include "kit/services/Choosers.h"
#include "tests/kit/ModalHelpers.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Choosers, WindowsFiltersBecomeQtNameFilters) {
    struct Case {
        const char* windows;
        QStringList qt;
    };
    const Case cases[] = {
        {"Copia ZIP (*.zip)|*.zip|", {"Copia ZIP (*.zip)"}},
        {"Copia ZIP (*.zip)|*.zip", {"Copia ZIP (*.zip)"}},
        {"PDF|*.pdf|Todos los ficheros|*.*|", {"PDF (*.pdf)", "Todos los ficheros (*.*)"}},
        {"Imágenes|*.bmp;*.png|", {"Imágenes (*.bmp *.png)"}},
        {"Imágenes (*.bmp)|*.bmp;*.jpg|", {"Imágenes (*.bmp) (*.bmp *.jpg)"}},
        {"", {}},
        {"||", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::qtNameFilters(QString::fromUtf8(c.windows)), c.qt) << c.windows;
}

TEST(Choosers, TheScriptAnswersInTurnAndRecordsEachRequest) {
    kit::ChooserScript script;
    script.answer(QStringLiteral("/datos/copia.zip")).answer(std::nullopt);
    EXPECT_EQ(kit::ChooseOpenFile(QStringLiteral("Seleccione la copia a restaurar"),
                                  QStringLiteral("Copia ZIP (*.zip)|*.zip|"), QStringLiteral("/datos")),
              std::optional<QString>(QStringLiteral("/datos/copia.zip")));
    EXPECT_EQ(kit::ChooseFolder(QStringLiteral("Elija la carpeta para 2"), QStringLiteral("/datos")),
              std::nullopt);
    ASSERT_EQ(script.requests().size(), 2u);
    EXPECT_EQ(script.requests()[0].kind, kit::ChooserKind::OpenFile);
    EXPECT_EQ(script.requests()[0].filter, QStringLiteral("Copia ZIP (*.zip)|*.zip|"));
    EXPECT_EQ(script.requests()[1].kind, kit::ChooserKind::Folder);
    EXPECT_EQ(script.requests()[1].startFolder, QStringLiteral("/datos"));

    kit_tests::FailureCollector collector;
    EXPECT_EQ(kit::ChooseSaveFile(QStringLiteral("Fichero a guardar"), {}, {}), std::nullopt);
    EXPECT_EQ(collector.failures.size(), 1);
}

TEST(Choosers, TheRealOpenChooserIsQtsOwnWithOurFilterAndStartFolder) {
    QTemporaryDir folder;
    const QString zip = folder.filePath(QStringLiteral("copia.zip"));
    QFile(zip).open(QIODevice::WriteOnly);
    for (const bool accept : {true, false}) {
        QString title, directory;
        QStringList filters;
        bool native = true;
        kit_tests::whenModal<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            directory = dialog->directory().absolutePath();
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            if (!accept) return dialog->reject();
            dialog->selectFile(zip);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept() checks the name
        });
        const auto chosen = kit::ChooseOpenFile(QStringLiteral("Seleccione la copia a restaurar"),
                                                QStringLiteral("Copia ZIP (*.zip)|*.zip|"), folder.path());
        EXPECT_EQ(chosen, accept ? std::optional<QString>(zip) : std::nullopt);
        EXPECT_EQ(title, QStringLiteral("Seleccione la copia a restaurar"));
        EXPECT_EQ(filters, QStringList{QStringLiteral("Copia ZIP (*.zip)")});
        EXPECT_EQ(directory, QDir(folder.path()).absolutePath());
        EXPECT_FALSE(native);
    }
}

// "Copia ZIP (*.zip)" lists archives whatever the case of their extension:
// one named on Windows is often "COPIA.ZIP".
TEST(Choosers, TheRealOpenChoosersFilterIgnoresCase) {
    QTemporaryDir folder;
    for (const char* name : {"COPIA.ZIP", "copia.zip", "Notas.txt"})
        QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QStringList listed;
    kit_tests::whenModal<QFileDialog>([&](QFileDialog* dialog) {
        auto* model = dialog->findChild<QFileSystemModel*>();
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_TRUE(model && view);
        // The folder is read on the model's own thread: wait for its signal.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        if (view->model()->rowCount(view->rootIndex()) == 0) {
            ASSERT_TRUE(loaded.wait(10000));
        }
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        dialog->reject();
    });
    EXPECT_EQ(kit::ChooseOpenFile(QStringLiteral("Seleccione la copia a restaurar"),
                                  QStringLiteral("Copia ZIP (*.zip)|*.zip|"), folder.path()),
              std::nullopt);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"COPIA.ZIP", "copia.zip"}));
}

TEST(Choosers, TheRealFolderAndSaveChoosersStartWhereTheyAreTold) {
    QTemporaryDir folder;
    struct Case {
        const char* name;
        std::function<std::optional<QString>()> choose;
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode accept;
        QString selected;
    };
    const QString target = folder.filePath(QStringLiteral("listado.pdf"));
    const Case cases[] = {
        {"folder",
         [&] { return kit::ChooseFolder(QStringLiteral("Elija la carpeta para 1"), folder.path()); },
         QFileDialog::Directory, QFileDialog::AcceptOpen, folder.path()},
        {"save",
         [&] {
             return kit::ChooseSaveFile(QStringLiteral("Fichero a guardar"), QStringLiteral("PDF|*.pdf|"),
                                        folder.path(), QStringLiteral("listado.pdf"));
         },
         QFileDialog::AnyFile, QFileDialog::AcceptSave, target},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString directory;
        QFileDialog::FileMode mode{};
        QFileDialog::AcceptMode accept{};
        kit_tests::whenModal<QFileDialog>([&](QFileDialog* dialog) {
            directory = dialog->directory().absolutePath();
            mode = dialog->fileMode();
            accept = dialog->acceptMode();
            dialog->selectFile(c.selected);
            static_cast<QDialog*>(dialog)->accept();
        });
        const std::optional<QString> chosen = c.choose();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(QDir(*chosen).absolutePath(), QDir(c.selected).absolutePath());
        EXPECT_EQ(directory, QDir(folder.path()).absolutePath());
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(accept, c.accept);
    }
}

TEST(Choosers, QtsOwnTextsAreInSpanish) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Ver en:"));
}
