#pragma once
// The employer's signature image: a file beside the executable named after the employer's
// document, drawn on the wage receipt and on the withholding certificate.
#include <QString>
#include <QStringList>

namespace printing {

// The full path of the signature image of a document, or "" when there is none. The names tried
// are the normalised document and, for a 10-character document ending in a letter, its short form
// (a DNI without its leading "0", an NIE without the "0" after its letter); for each name in that
// order the extensions ".bmp", ".jpg" and ".png" in that order. File names are matched without
// regard to case (the images are the user's, named as the user's tools name them). A document with
// any character other than 0-9 and A-Z after normalising, an empty document or an empty folder has
// no signature.
QString QZFIRMAARCHIVO(const QString& document, const QString& folder);

// The names tried for a document, in order (without folder or extension); empty when the
// document can have no signature file.
QStringList signatureNames(const QString& document);

// Where the signature images are looked for: the running program's folder, unless a test set
// another in the module state.
QString signatureFolder();

}  // namespace printing
