// The names of what the preview saves and sends, and the staged write that keeps the old file.
#include "printing/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printing;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(OutputNames, TitlesBecomeFileNamesWithoutDotsOrSeparators) {
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"Certificado de retenciones I.R.P.F.", "Certificado de retenciones IRPF"},
        {"Recibo de salarios - GARCÍA LÓPEZ, ANA - 202505",
         "Recibo de salarios - GARCÍA LÓPEZ_ ANA - 202505"},
        {"Recibo de salarios - PEÑA/ROS, Mª - 202501", "Recibo de salarios - PEÑA_ROS_ Mª - 202501"},
        {"../../etc/passwd", "__etc_passwd"},
        {"Listado_trabajadoras-2025", "Listado_trabajadoras-2025"},
        {"a\\b:c*d?e\"f<g>h|i\tj", "a_b_c_d_e_f_g_h_i_j"},
        {"Ñandú Çà ü", "Ñandú Çà ü"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNameOf(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
    EXPECT_EQ(bareFileName("C:\\informes\\Listado"), "Listado");
    EXPECT_EQ(bareFileName("Nota: con dos: puntos"), " con dos: puntos");
    EXPECT_EQ(bareFileName("Listado de trabajadoras"), "Listado de trabajadoras");
}

TEST(OutputNames, SendNamesAreUniqueInTheirFolder) {
    QTemporaryDir dir;
    const QDateTime now(QDate(2025, 5, 31), QTime(9, 5, 7));
    const QString first = sendPdfName(dir.path(), "Certificado de retenciones I.R.P.F.", now);
    EXPECT_EQ(first, dir.filePath("Certificado de retenciones IRPF20250531090507.pdf"));
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = sendPdfName(dir.path(), "Certificado de retenciones I.R.P.F.", now);
    EXPECT_EQ(second, dir.filePath("Certificado de retenciones IRPF20250531090507-2.pdf"));
    // A name already handed out (its file not written yet) is taken too.
    EXPECT_EQ(sendPdfName(dir.path(), "Certificado de retenciones I.R.P.F.", now,
                          [&](const QString& name) { return name == second; }),
              dir.filePath("Certificado de retenciones IRPF20250531090507-3.pdf"));
}

TEST(OutputNames, ExtensionsAndPageImages) {
    const QStringList word{"docx", "doc"};
    EXPECT_EQ(withListedExtension("/d/informe", word), "/d/informe.docx");
    EXPECT_EQ(withListedExtension("/d/informe.DOC", word), "/d/informe.DOC");
    EXPECT_EQ(withListedExtension("/d/informe.doc", word), "/d/informe.doc");
    EXPECT_EQ(withListedExtension("/d/informe.v2", word), "/d/informe.v2.docx");
    EXPECT_EQ(withListedExtension("/d.x/informe", {"pdf"}), "/d.x/informe.pdf");
    EXPECT_EQ(imagePageName("/home/a.b/informe.png", 2), "/home/a.b/informe2.png");
    EXPECT_EQ(imagePageName("/home/a.b/informe.v1.jpg", 12), "/home/a.b/informe.v112.jpg");
    EXPECT_EQ(imagePageName("/home/a.b/informe", 3), "/home/a.b/informe3");
}

TEST(OutputNames, PlainEmailAddresses) {
    for (const char* good : {"ana@example.com", "a.b+c@mail.example.es", "a_b%c@x-y.org"})
        EXPECT_TRUE(plainEmailAddress(good)) << good;
    for (const char* bad :
         {"", "-a@example.com", "--help", "a@b", "a b@example.com", "a@example.com?attach=/x",
          "a@example.com&cc=x@y.z", "mailto:a@example.com", "a@@example.com", "a@example.com\n"})
        EXPECT_FALSE(plainEmailAddress(bad)) << bad;
}

TEST(StagedFileTest, TheOldFileStaysUntilTheNewOneIsMovedIntoPlace) {
    QTemporaryDir dir;
    const QString target = dir.filePath("informe.pdf");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    {
        StagedFile staged(target);
        ASSERT_TRUE(staged.ok());
        EXPECT_EQ(QFileInfo(staged.temporaryPath()).absolutePath(), QFileInfo(target).absolutePath());
        QFile file(staged.temporaryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new");
        file.close();
        EXPECT_EQ(contents(target), "old");  // not committed: abandoned
    }
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"informe.pdf"});
    {
        StagedFile staged(target);
        QFile file(staged.temporaryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new");
        file.close();
        EXPECT_TRUE(staged.commit());
    }
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"informe.pdf"});
    // A folder that does not exist: nothing can be staged.
    EXPECT_FALSE(StagedFile(dir.filePath("no/existe.pdf")).ok());
}

}  // namespace
