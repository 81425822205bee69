#pragma once
// The employer's signature image: a file named after the employer's document, beside the program,
// drawn on the wage receipt and on the withholding certificate.
#include <QString>

namespace printing {

// The full path of the signature image of a document in `folder`, or "" when there is none. The
// names tried are the normalised document and, for a 10-character document ending in a letter, its
// short form (a DNI without its leading "0", an NIE without the "0" after its letter), each with
// ".bmp", ".jpg" and ".png" in that order; the files are found without regard to case. A document
// with anything but digits and capital letters once normalised has no image.
QString QZFIRMAARCHIVO(const QString& document, const QString& folder);

// Where the signature images are looked for: the running program's folder, unless a test set
// another in the module state.
QString signatureFolder();

}  // namespace printing
