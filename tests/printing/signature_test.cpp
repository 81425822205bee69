// The signature image lookup: the names tried (stored form, then the short form of a DNI or an
// NIE), the extensions in order, files found without regard to case, and the documents and
// folders that have no image.
#include "printing/Signature.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/Printers.h"

using namespace printing;

namespace {

struct Case {
    const char* name;
    const char* document;
    std::vector<const char*> files;  // in the folder
    const char* found;               // "" for none
};

TEST(Signature, NamesThenExtensionsWithoutRegardToCase) {
    const std::vector<Case> cases = {
        {"stored DNI", "012345678Z", {"012345678Z.png"}, "012345678Z.png"},
        {"short DNI", "012345678Z", {"12345678Z.jpg"}, "12345678Z.jpg"},
        {"stored form before short form",
         "012345678Z",
         {"12345678Z.bmp", "012345678Z.png"},
         "012345678Z.png"},
        {"extensions in order", "012345678Z", {"012345678Z.png", "012345678Z.jpg"}, "012345678Z.jpg"},
        {"bmp first", "012345678Z", {"012345678Z.jpg", "012345678Z.bmp"}, "012345678Z.bmp"},
        {"another case", "012345678Z", {"12345678z.PNG"}, "12345678z.PNG"},
        {"the exact spelling first", "012345678Z", {"012345678z.png", "012345678Z.png"}, "012345678Z.png"},
        {"NIE short form", "X01234567L", {"X1234567L.png"}, "X1234567L.png"},
        {"typed document normalised", "12.345.678-z", {"12345678Z.jpg"}, "12345678Z.jpg"},
        {"CIF", "B12345678 ", {"B12345678.bmp"}, "B12345678.bmp"},
        {"CIF has no short form", "B12345678 ", {"12345678.bmp"}, ""},
        {"NIE without the 0 has none", "X11234567L", {"X1234567L.png"}, ""},
        {"other extensions are not images", "012345678Z", {"012345678Z.gif", "012345678Z"}, ""},
        {"a character outside A-Z and 0-9", "01234567Ñ", {"01234567Ñ.png"}, ""},
        {"empty document", "   ", {".png"}, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const char* file : c.files) {
            QFile f(dir.filePath(QString::fromUtf8(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.name;
        }
        const QString expected = *c.found ? dir.filePath(QString::fromUtf8(c.found)) : QString();
        EXPECT_EQ(QZFIRMAARCHIVO(QString::fromUtf8(c.document), dir.path()), expected) << c.name;
    }
}

TEST(Signature, NoFolderNoImage) {
    QTemporaryDir dir;
    QFile(dir.filePath("012345678Z.png")).open(QIODevice::WriteOnly);
    EXPECT_EQ(QZFIRMAARCHIVO(QStringLiteral("012345678Z"), QString()), QString());
    EXPECT_EQ(QZFIRMAARCHIVO(QStringLiteral("012345678Z"), dir.filePath("missing")), QString());
    // A folder given with a trailing separator finds the same file.
    EXPECT_EQ(QZFIRMAARCHIVO(QStringLiteral("012345678Z"), dir.path() + "/"), dir.filePath("012345678Z.png"));
}

}  // namespace
