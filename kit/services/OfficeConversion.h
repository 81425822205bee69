#pragma once
// Conversions by the office suite (LibreOffice) run headless: a document converted to another
// format, e.g. a .docx to a Word 97 ".doc". The suite runs with a profile folder of its own in the
// private temporary folder, so that it neither meets the user's running suite nor touches the
// user's settings; it is started with its arguments as a list (never through a shell) and killed
// when it has not ended in time.
#include <QString>

namespace kit {

// The suite's program ("soffice" on PATH), or "" when the suite is not installed.
QString officeProgram();

// How long a conversion may take before the suite is killed: 60 seconds.
int officeTimeoutMs();

// Converts `source` into `format` ("doc") in `outputFolder`; answers the converted file, or "" when
// the suite is missing, fails (a non-zero exit, no output file) or has not ended in time.
QString convertWithOffice(const QString& source, const QString& format, const QString& outputFolder);

// While alive, officeProgram() answers `program` ("" = not installed) and conversions may take
// `timeoutMs`: tests stand a script in.
class OfficeProgramOverride {
public:
    explicit OfficeProgramOverride(const QString& program, int timeoutMs = 60000);
    ~OfficeProgramOverride();
    OfficeProgramOverride(const OfficeProgramOverride&) = delete;
    OfficeProgramOverride& operator=(const OfficeProgramOverride&) = delete;

private:
    const QString* previous_;
    int previousTimeout_;
    QString program_;
};

}  // namespace kit
