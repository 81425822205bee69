#include "kit/DocxWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

constexpr double kEmuPerMillimetre = 36000.0;
constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;
// One point less than the page's height: a picture exactly as high as a page without margins
// makes some word processors push the paragraph mark onto a page of its own.
constexpr double kSafetyMillimetres = 25.4 / 72.0;

const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Default Extension="png" ContentType="image/png"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

const char kPackageRelations[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/>)"
    R"(</Relationships>)";

// A zip package written with libzip: the parts are kept until close() writes the whole package
// (under a temporary name beside it, renamed into place); a package not closed writes nothing.
class ZipPackage {
public:
    explicit ZipPackage(const QString& path) {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    }
    ~ZipPackage() {
        if (zip_) zip_discard(zip_);
    }
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool isOpen() const { return zip_ != nullptr; }
    // Compressed parts are XML; pictures are already compressed and are stored.
    bool add(const char* name, const QByteArray& data, bool compress) {
        if (!zip_) return false;
        // The source owns a copy: the caller's bytes need not outlive the call.
        void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
        if (!copy) return false;
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* source = zip_source_buffer(zip_, copy, zip_uint64_t(data.size()), 1);
        if (!source) {
            std::free(copy);
            return false;
        }
        const zip_int64_t index = zip_file_add(zip_, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        return zip_set_file_compression(zip_, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                        compress ? 6 : 0) == 0;
    }
    bool close() {
        if (!zip_) return false;
        const bool closed = zip_close(zip_) == 0;
        if (closed) zip_ = nullptr;  // a failed close leaves the archive to be discarded
        return closed;
    }

private:
    zip_t* zip_ = nullptr;
};

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(80);  // fewer passes than the best compression; pages are mostly white
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) return {};
    return bytes;
}

QByteArray inlinePicture(int n, qint64 cx, qint64 cy) {
    return QStringLiteral(
               R"(<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>)"
               R"(<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">)"
               R"(<wp:extent cx="%2" cy="%3"/><wp:docPr id="%1" name="Página %1"/>)"
               R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
               R"(<pic:pic><pic:nvPicPr><pic:cNvPr id="%1" name="pagina%1.png"/><pic:cNvPicPr/></pic:nvPicPr>)"
               R"(<pic:blipFill><a:blip r:embed="rIdPagina%1"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>)"
               R"(<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="%2" cy="%3"/></a:xfrm>)"
               R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>)"
               R"(</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)")
        .arg(n)
        .arg(cx)
        .arg(cy)
        .toUtf8();
}

}  // namespace

bool writeDocx(const QString& path, const DocxPages& pages) {
    if (pages.count <= 0 || !pages.picture) return false;
    const double widthMm = pages.paperMillimetres.width(), heightMm = pages.paperMillimetres.height();
    const bool landscape = widthMm > heightMm;
    // The picture keeps the page's proportions, one point lower than the page.
    const double pictureHeightMm = heightMm - kSafetyMillimetres;
    const double pictureWidthMm = widthMm * pictureHeightMm / heightMm;
    const qint64 cx = std::llround(pictureWidthMm * kEmuPerMillimetre);
    const qint64 cy = std::llround(pictureHeightMm * kEmuPerMillimetre);

    ZipPackage zip(path);
    if (!zip.isOpen()) return false;
    if (!zip.add("[Content_Types].xml", kContentTypes, true) ||
        !zip.add("_rels/.rels", kPackageRelations, true))
        return false;

    QByteArray body, relations;
    for (int i = 0; i < pages.count; ++i) {
        const QByteArray picture = png(pages.picture(i));
        if (picture.isEmpty()) return false;
        const QByteArray name = QByteArray("word/media/pagina") + QByteArray::number(i + 1) + ".png";
        if (!zip.add(name.constData(), picture, false)) return false;
        body += inlinePicture(i + 1, cx, cy);
        relations +=
            QStringLiteral(
                R"(<Relationship Id="rIdPagina%1" )"
                R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" )"
                R"(Target="media/pagina%1.png"/>)")
                .arg(i + 1)
                .toUtf8();
    }
    const QByteArray section =
        QStringLiteral(
            R"(<w:sectPr><w:pgSz w:w="%1" w:h="%2"%3/>)"
            R"(<w:pgMar w:top="0" w:right="0" w:bottom="0" w:left="0" w:header="0" w:footer="0" w:gutter="0"/>)"
            R"(</w:sectPr>)")
            .arg(std::lround(widthMm * kTwipsPerMillimetre))
            .arg(std::lround(heightMm * kTwipsPerMillimetre))
            .arg(landscape ? QStringLiteral(R"( w:orient="landscape")") : QString())
            .toUtf8();
    const QByteArray document =
        QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                   R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                   R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                   R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
                   R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                   R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)") +
        body + section + "</w:body></w:document>";
    const QByteArray documentRelations =
        QByteArray(
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)") +
        relations + "</Relationships>";
    if (!zip.add("word/document.xml", document, true) ||
        !zip.add("word/_rels/document.xml.rels", documentRelations, true))
        return false;
    return zip.close();
}

}  // namespace kit
