#pragma once
// The names and files of what the preview saves and sends: a title made a file name, the name of
// a PDF to send, the chooser's extensions, the names of page images, and the staged write that
// never loses a file that was there before.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace printing {

// A title as a file name: every "." removed, then every character other than a letter (accented
// letters and ñ included), a digit, a blank, "-" or "_" turned into "_" (so a "/" in a name never
// makes a sub-path).
QString fileNameOf(const QString& title);

// The part of a title after its last "\", else after its first ":", else the whole title.
QString bareFileName(const QString& title);

// The PDF to send a document as: folder + the bare title as a file name + the date and time as 14
// digits + ".pdf"; when that name is taken (an existing file, or `taken` says so), "-2", "-3"...
// go before ".pdf".
QString sendPdfName(const QString& folder, const QString& title, const QDateTime& now,
                    const std::function<bool(const QString&)>& taken = {});

// The chosen name with the first extension of the list added when it has none or one not in the
// list (compared without case): "recibo" -> "recibo.pdf", "recibo.DOC" stays.
QString withListedExtension(const QString& chosen, const QStringList& extensions);

// The name of page n's image: n before the file name's extension ("informe.png" -> "informe2.png";
// folders with dots keep theirs); n at the end of a name without extension.
QString imagePageName(const QString& path, int n);

// True when the text is a plain e-mail address (no blanks, no leading "-", nothing a mail
// composer's command line or a mailto address would read as more than an address).
bool plainEmailAddress(const QString& address);

// A file written under a temporary name in the folder of its final name and moved onto that name
// only when complete: a failure before leaves any file of that name as it was.
class StagedFile {
public:
    explicit StagedFile(const QString& finalPath);
    ~StagedFile();  // removes the temporary file unless it was moved into place
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // False when no temporary file could be made in that folder.
    bool ok() const { return !temporary_.isEmpty(); }
    const QString& temporaryPath() const { return temporary_; }
    const QString& finalPath() const { return final_; }
    // Moves the temporary file onto the final name, replacing what was there; false when it could
    // not (what was there is kept).
    bool commit();

private:
    QString final_;
    QString temporary_;
    bool committed_ = false;
};

}  // namespace printing
