#pragma once
// The module state of printing: the preview's bar style, how many previews are open now and
// what its save and send buttons run; where the signature images are and what re-synchronises
// the main panel's payslip list after the withholding window.
#include <QString>

#include <functional>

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
    // The folder of the signature images; empty: the running program's folder.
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
