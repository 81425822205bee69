#pragma once
// A Word document (.docx, Office Open XML) holding one full-page picture per page: the page size
// and orientation of the document, zero margins, each page's picture inline in a paragraph of its
// own, embedded in the package as PNG. Word 2007 and later, LibreOffice and the other word
// processors open it.
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

namespace kit {

struct DocxPages {
    int count = 0;
    QSizeF paperMillimetres;  // width and height as the pages stand (landscape: wider than high)
    // The picture of page n (0-based), made when the writer needs it.
    std::function<QImage(int)> picture;
};

// Writes the document to `path` (replacing nothing but that file's contents: the caller writes
// to a name of its own and moves it into place); false when it could not be written.
bool writeDocx(const QString& path, const DocxPages& pages);

}  // namespace kit
