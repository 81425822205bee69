// The signature image of an employer's document: the names tried, the order of names and
// extensions, matching without regard to case, and the documents that never have a file.
#include "printing/Signature.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printing;

namespace {

class SignatureFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void touch(const QString& name) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString found(const QString& document) {
        const QString path = QZFIRMAARCHIVO(document, dir_.path());
        return path.isEmpty() ? QString() : QFileInfo(path).fileName();
    }
    QTemporaryDir dir_;
};

TEST(SignatureNames, StoredFormThenShortForm) {
    const struct {
        const char* document;
        QStringList names;
    } cases[] = {
        {"012345678Z", {"012345678Z", "12345678Z"}},  // a DNI stored with its leading "0"
        {"X01234567L", {"X01234567L", "X1234567L"}},  // an NIE with the "0" after its letter
        {"M01234567L", {"M01234567L", "M1234567L"}},
        {"x-0123.4567 l", {"X01234567L", "X1234567L"}},  // normalised first
        {"B12345678", {"B12345678"}},                    // 9 characters: no short form
        {"0123456789", {"0123456789"}},                  // ends in a digit: no short form
        {"A01234567B", {"A01234567B"}},                  // not an NIE letter
        {"X0123456AL", {"X0123456AL"}},                  // characters 3 to 9 not all digits
        {"12345678Z", {"12345678Z"}},
        {"", {}},
        {"1234567Ñ", {}},  // a character outside A-Z and 0-9
        {"12345678/Z", {}},
        {"1234567_Z", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(signatureNames(QString::fromUtf8(c.document)), c.names) << c.document;
}

TEST_F(SignatureFile, NamesInOrderThenExtensionsInOrder) {
    EXPECT_EQ(found("012345678Z"), QString());  // nothing yet
    touch("12345678Z.bmp");
    EXPECT_EQ(found("012345678Z"), "12345678Z.bmp");  // the short form when the stored one is missing
    touch("012345678Z.png");
    EXPECT_EQ(found("012345678Z"), "012345678Z.png");  // a stored-form .png beats a short-form .bmp
    touch("012345678Z.jpg");
    EXPECT_EQ(found("012345678Z"), "012345678Z.jpg");  // .jpg before .png
    touch("012345678Z.bmp");
    EXPECT_EQ(found("012345678Z"), "012345678Z.bmp");  // .bmp before .jpg
}

TEST_F(SignatureFile, MatchedWithoutRegardToCase) {
    touch("x1234567l.PNG");
    EXPECT_EQ(found("X01234567L"), "x1234567l.PNG");
    touch("X1234567L.png");
    EXPECT_EQ(found("X01234567L"), "X1234567L.png");  // the exact case first
    touch("x01234567l.Jpg");
    EXPECT_EQ(found("X01234567L"), "x01234567l.Jpg");
}

TEST_F(SignatureFile, NoFileForDocumentsOutsideTheirLettersOrWithoutFolder) {
    touch("1234567_Z.png");
    touch(QString::fromUtf8("1234567Ñ.png"));
    touch("B12345678.gif");
    touch("B12345678.png.bak");
    EXPECT_EQ(found("1234567_Z"), QString());
    EXPECT_EQ(found(QString::fromUtf8("1234567Ñ")), QString());
    EXPECT_EQ(found("B12345678"), QString());  // other extensions are not signatures
    touch("B12345678.png");
    EXPECT_EQ(found("B12345678"), "B12345678.png");
    EXPECT_EQ(QZFIRMAARCHIVO("B12345678", QString()), QString());
    EXPECT_EQ(QZFIRMAARCHIVO(QString(), dir_.path()), QString());
    // A folder named with its trailing separator gives the same path.
    EXPECT_EQ(QZFIRMAARCHIVO("B12345678", dir_.path() + "/"), dir_.filePath("B12345678.png"));
}

}  // namespace
