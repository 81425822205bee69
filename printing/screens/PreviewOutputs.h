#pragma once
// What the preview's save, export and send buttons and menu items run: saving as PDF, Word or
// images and sending by e-mail or WhatsApp are built over the preview by the documents' saving
// and sending, which installs its own outputs here at start-up. Without any, they do nothing.
namespace printing {

class TPreview;

class PreviewOutputs {
public:
    virtual ~PreviewOutputs() = default;
    virtual void saveAs(TPreview& preview, bool asPdf) = 0;
    virtual void saveAsImage(TPreview& preview) = 0;
    virtual void sendEmail(TPreview& preview) = 0;
    virtual void sendWhatsApp(TPreview& preview) = 0;
    virtual void exportToWord(TPreview& preview) = 0;
};

// Installs the outputs (not owned; null removes them) and answers the previous ones.
PreviewOutputs* installPreviewOutputs(PreviewOutputs* outputs);

}  // namespace printing
