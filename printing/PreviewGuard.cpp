#include "printing/PreviewGuard.h"

#include "kit/services/MessageBox.h"
#include "printing/ModuleState.h"

namespace printing {

bool previewOpen() {
    return moduleState().OpenPreviews > 0;
}

bool refusedWhilePreviewOpen(const QString& commandTitle) {
    if (!previewOpen()) return false;
    kit::MsgInfo(QStringLiteral("Cierre antes la vista previa."), commandTitle);
    return true;
}

OpenPreviewScope::OpenPreviewScope() {
    ++moduleState().OpenPreviews;
}

OpenPreviewScope::~OpenPreviewScope() {
    --moduleState().OpenPreviews;
}

}  // namespace printing
