#pragma once
// While a preview is open, the document routine that printed is suspended under it, holding its
// tables, selection and windows. Commands that would close, replace or reopen those (a list
// switch, a backup, a restore, an index rebuild, the batch payroll) ask here first.
#include <QString>

namespace printing {

// True while at least one preview is open.
bool previewOpen();

// When a preview is open: the information box "Cierre antes la vista previa." with the command's
// title, and true (the command must not run). Otherwise false, and nothing is shown.
bool refusedWhilePreviewOpen(const QString& commandTitle);

// Counts one open preview for its lifetime (the preview window holds one).
class OpenPreviewScope {
public:
    OpenPreviewScope();
    ~OpenPreviewScope();
    OpenPreviewScope(const OpenPreviewScope&) = delete;
    OpenPreviewScope& operator=(const OpenPreviewScope&) = delete;
};

}  // namespace printing
