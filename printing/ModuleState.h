#pragma once
// The module state of printing: the preview's bar style, how many previews are open now, what
// its save and send buttons run, what they found of the office programs, the contacts of the
// last wage receipt, where the signature images are and what re-synchronises the main panel's
// payslip list after the withholding window.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace printing {

class PreviewOutputs;

struct ModuleState {
    // The preview's look: the themed toolbar of a program with visual styles, bar style 0.
    bool ThemedBar = true;
    int BarStyle = 0;
    // Previews open now (each waits, with the document routine that printed suspended under it).
    int OpenPreviews = 0;
    // What the preview's save, export and send buttons run; none does nothing.
    PreviewOutputs* previewOutputs = nullptr;

    // Word documents: our own writer stands in for Word (found the first time it is asked for,
    // version 16) and offers no PDF filter, so PDFs always come from the kit's writer.
    std::optional<bool> WordAvailable, WriterAvailable;
    bool WordPdfAllowed = true;
    std::optional<bool> WordPdfFilter;

    // The document contacts of the last wage receipt: its title, the employer's e-mail and phone,
    // the worker's e-mail and mobile, as stored; empty until the first receipt.
    QStringList PreviewContacts;

    // Where the signature images are looked for; empty: the executable's folder.
    QString signatureFolder;
    // Re-scopes the main panel's payslip list to the selected worker, on its first row (the
    // shell installs it with the panel); none when there is no panel.
    std::function<void()> payslipListResync;
};

// The run's state.
ModuleState& moduleState();
// Back to the state of a new run (the next test).
void resetModuleState();

}  // namespace printing
