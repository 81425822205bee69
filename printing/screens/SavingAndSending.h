#pragma once
// Saving the previewed document as a PDF, a Word document or page images, opening it as a Word
// document, and sending it as a PDF by e-mail or WhatsApp Web: the preview's outputs.
//
// Every PDF comes from the kit's own PDF writer, which replays the page files into Qt's PDF
// writer (text stays text); Word documents from our own .docx writer (one full-page picture per
// page), ".doc" converted from it by LibreOffice when it is installed. Nothing is deleted before
// the new file is complete: each file is written under a temporary name beside it and moved into
// place. Mail goes to the desktop's mail composer (xdg-email) and WhatsApp Web opens in the
// browser with the PDF on the clipboard; no keystroke is ever sent, the user pastes.
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

#include "printing/screens/PreviewOutputs.h"

namespace printing {

class SavingAndSending : public PreviewOutputs {
public:
    SavingAndSending() = default;
    ~SavingAndSending() override;  // deletes the files still waiting (the end of the run)
    SavingAndSending(const SavingAndSending&) = delete;
    SavingAndSending& operator=(const SavingAndSending&) = delete;

    // The buttons and menu items.
    void saveAs(TPreview& preview, bool asPdf) override { SaveAs(preview, asPdf); }
    void saveAsImage(TPreview& preview) override { SAVEPREVIEWTOIMAGE(preview); }
    void sendEmail(TPreview& preview) override { SendEmail(preview); }
    void sendWhatsApp(TPreview& preview) override { SendWhatsApp(preview); }
    void exportToWord(TPreview& preview) override { ExportToMSWord(preview); }

    // Saves as PDF (asPdf) or Word into `file`, chosen when not given; `view` is asked when not
    // given. Answers the file saved, nothing when cancelled or not written.
    std::optional<QString> SaveAs(TPreview& preview, bool asPdf, std::optional<QString> file = std::nullopt,
                                  std::optional<bool> view = std::nullopt);
    // The save chooser for the extensions ("pdf"; "docx", "doc"...), with the first extension added
    // when the name has none of them; nothing when cancelled.
    std::optional<QString> GetFileToSave(TPreview& preview, const QStringList& extensions);
    // The kit's PDF writer: every page into `file` (".pdf" added when it has another extension).
    std::optional<QString> FWSAVEPREVIEWTOPDF(TPreview& preview, QString file, std::optional<bool> view);
    // Our Word document of the pages into `file`; false (the alert shown) when there are no pages
    // or it could not be written.
    bool CONVERTTOWORDDOC(TPreview& preview, const QString& file);
    void ExportToMSWord(TPreview& preview);
    void SAVEPREVIEWTOIMAGE(TPreview& preview);
    bool WORDHASPDFPLUGIN();
    void SendEmail(TPreview& preview);
    void SendWhatsApp(TPreview& preview);

    // How long a PDF sent by WhatsApp is kept for the paste.
    static constexpr int kWhatsAppKeepMs = 60000;
    // WhatsApp Web's address.
    static QString whatsAppAddress();

    // The files left for the end of the run (sent PDFs, Word documents opened), and their deletion.
    const std::set<QString>& waitingFiles() const { return waiting_; }
    void deleteWaitingFiles();

private:
    // Word is our writer: found the first time it is asked for.
    int wordVersion();
    QString sendPdf(TPreview& preview);
    void deleteWhenClosed(TPreview& preview, const QString& file);
    // Deletes one waiting file now and forgets it.
    void deleteWaitingFile(const QString& file);
    std::optional<QString> writeWord(TPreview& preview, const QString& file);

    std::set<QString> waiting_;
};

// The outputs of the run, installed into the preview (MAIN does it at start-up).
SavingAndSending& savingAndSending();
void installSavingAndSending();

}  // namespace printing
