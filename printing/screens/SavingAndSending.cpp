// Saving as PDF, Word and page images.
#include "printing/screens/SavingAndSending.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include "kit/DocxWriter.h"
#include "kit/PagePrinter.h"
#include "kit/services/Choosers.h"
#include "kit/services/HandOff.h"
#include "kit/services/MessageBox.h"
#include "kit/services/OfficeConversion.h"
#include "kit/services/TempFolder.h"
#include "printing/ModuleState.h"
#include "printing/OutputFiles.h"
#include "printing/screens/BusyCursor.h"
#include "printing/screens/Preview.h"

namespace printing {

namespace {

const QString kAlert = QStringLiteral("Alerta");
const QString kSaveTitle = QStringLiteral("Fichero a guardar");
const QString kNoWord = QStringLiteral("No se ha podido crear el documento de Word");
// Our writer answers as Word 2016 would.
constexpr int kWordVersion = 16;
constexpr int kWordPictureDpi = 300;

bool viewQuestion(const QString& file) {
    return kit::MsgYesNo(QStringLiteral("Visualizar ") + file + QStringLiteral("?"),
                         QStringLiteral("Por favor seleccione"));
}

void notOverwritten(const QString& file) {
    kit::MsgAlert(file + QStringLiteral(" exists and can not be overwritten"), kAlert);
}

void notWritten(const QString& file) {
    kit::MsgAlert(QStringLiteral("No se ha podido guardar ") + file + QStringLiteral("."), kAlert);
}

// A ".doc" name asks for a Word 97 document, made by the office suite; any other for our package.
bool word97Name(const QString& file) {
    return QFileInfo(file).suffix().compare(QStringLiteral("doc"), Qt::CaseInsensitive) == 0;
}

std::vector<int> allPages(const kit::PagePrinter& job) {
    std::vector<int> pages(size_t(job.pageCount()));
    for (int i = 0; i < job.pageCount(); ++i) pages[size_t(i)] = i;
    return pages;
}

}  // namespace

SavingAndSending::~SavingAndSending() {
    deleteWaitingFiles();
}

void SavingAndSending::deleteWaitingFiles() {
    for (const QString& file : waiting_) QFile::remove(file);
    waiting_.clear();
}

void SavingAndSending::deleteWaitingFile(const QString& file) {
    QFile::remove(file);
    waiting_.erase(file);
}

int SavingAndSending::wordVersion() {
    moduleState().WordAvailable = true;
    return kWordVersion;
}

bool SavingAndSending::WORDHASPDFPLUGIN() {
    // Our Word documents are pictures of the pages; PDFs keep their text through the kit's writer.
    if (!moduleState().WordPdfFilter) moduleState().WordPdfFilter = false;
    return *moduleState().WordPdfFilter;
}

std::optional<QString> SavingAndSending::GetFileToSave(TPreview& preview, const QStringList& extensions) {
    const QString folder = QDir::currentPath();
    QDir().mkpath(folder);
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    const QString list = patterns.join(QLatin1Char(';'));
    const QString filter =
        QStringLiteral("File (") + list + QStringLiteral(")|") + list + QStringLiteral("|");
    const QString proposal = fileNameOf(preview.oDevice.document()) + QLatin1Char('.') + extensions.first();
    const std::optional<QString> chosen = kit::ChooseSaveFile(kSaveTitle, filter, folder, proposal);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    const QString file = withListedExtension(*chosen, extensions);
    // The chooser asked about the name it returned; an extension added since names another file.
    if (file != *chosen && QFileInfo::exists(file) &&
        !kit::MsgYesNo(QStringLiteral("Ya existe ") + file + QStringLiteral(". ¿Sustituirlo?"), kSaveTitle))
        return std::nullopt;
    return file;
}

std::optional<QString> SavingAndSending::SaveAs(TPreview& preview, bool asPdf, std::optional<QString> file,
                                                std::optional<bool> view) {
    ModuleState& state = moduleState();
    if (asPdf) {
        if (!file) {
            file = GetFileToSave(preview, {QStringLiteral("pdf")});
            if (!file) return std::nullopt;
        }
        // No printer writes PDFs by itself and our Word offers no PDF filter: the kit's writer.
        if (state.WordPdfAllowed && (wordVersion() < 12 || !WORDHASPDFPLUGIN())) state.WordPdfAllowed = false;
        return FWSAVEPREVIEWTOPDF(preview, *file, view);
    }
    const QStringList extensions = wordVersion() < 12
                                       ? QStringList{QStringLiteral("doc")}
                                       : QStringList{QStringLiteral("docx"), QStringLiteral("doc")};
    if (!file) {
        file = GetFileToSave(preview, extensions);
        if (!file) return std::nullopt;
    }
    if (word97Name(*file) && kit::officeProgram().isEmpty()) {
        state.WriterAvailable = false;
        kit::MsgAlert(QStringLiteral("No hay instalado software para usar ficheros .Doc"), kAlert);
        return std::nullopt;
    }
    if (!view) view = viewQuestion(*file);
    const std::optional<QString> saved = writeWord(preview, *file);
    if (saved && *view) kit::openLocalFile(*saved);
    return saved;
}

std::optional<QString> SavingAndSending::FWSAVEPREVIEWTOPDF(TPreview& preview, QString file,
                                                            std::optional<bool> view) {
    if (QFileInfo(file).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".pdf");
    {
        StagedFile staged(file);
        if (!staged.ok() || !preview.oDevice.writePdf(staged.temporaryPath(), allPages(preview.oDevice))) {
            notWritten(file);
            return std::nullopt;
        }
        if (!staged.commit()) {
            notOverwritten(file);
            return std::nullopt;
        }
    }
    if (!view) view = viewQuestion(file);
    if (*view) kit::openLocalFile(file);
    return file;
}

bool SavingAndSending::CONVERTTOWORDDOC(TPreview& preview, const QString& file) {
    const kit::PagePrinter& job = preview.oDevice;
    if (job.pageCount() == 0) {
        kit::MsgAlert(QStringLiteral("No hay nada que exportar"), kAlert);
        return false;
    }
    wordVersion();
    const BusyCursor busy;
    kit::DocxPages pages;
    pages.count = job.pageCount();
    pages.paperMillimetres = job.paperMillimetres();
    pages.picture = [&job](int n) { return job.pageImage(n, kWordPictureDpi); };
    if (!kit::writeDocx(file, pages)) {
        kit::MsgAlert(kNoWord, kAlert);
        return false;
    }
    return true;
}

std::optional<QString> SavingAndSending::writeWord(TPreview& preview, const QString& file) {
    StagedFile staged(file);
    if (!staged.ok()) {
        notWritten(file);
        return std::nullopt;
    }
    if (!word97Name(file)) {
        if (!CONVERTTOWORDDOC(preview, staged.temporaryPath())) return std::nullopt;
    } else {
        // A Word 97 document: our package converted by the office suite in a private folder.
        const QString work =
            QDir(kit::privateTempFolder())
                .filePath(QStringLiteral("word-%1").arg(qulonglong(QDateTime::currentMSecsSinceEpoch())));
        if (!kit::makePrivateFolder(work)) {
            kit::MsgAlert(kNoWord, kAlert);
            return std::nullopt;
        }
        const QString package = QDir(work).filePath(QStringLiteral("documento.docx"));
        bool converted = false;
        if (CONVERTTOWORDDOC(preview, package)) {
            const BusyCursor busy;
            const QString doc = kit::convertWithOffice(package, QStringLiteral("doc"), work);
            converted = !doc.isEmpty() && QFile::remove(staged.temporaryPath()) &&
                        QFile::copy(doc, staged.temporaryPath());
            if (!converted) kit::MsgAlert(kNoWord, kAlert);
        }
        QDir(work).removeRecursively();
        if (!converted) return std::nullopt;
    }
    if (!staged.commit()) {
        notOverwritten(file);
        return std::nullopt;
    }
    return file;
}

void SavingAndSending::ExportToMSWord(TPreview& preview) {
    const QString file =
        sendPdfName(kit::privateTempFolder(), preview.oDevice.document(), QDateTime::currentDateTime(),
                    [this](const QString& name) { return waiting_.count(name) > 0; });
    const QString document = file.left(file.size() - 4) + QStringLiteral(".docx");
    if (!CONVERTTOWORDDOC(preview, document)) return;
    waiting_.insert(document);
    if (!kit::openLocalFile(document)) {
        deleteWaitingFile(document);
        kit::MsgAlert(QStringLiteral("MS Word no está instalado"), kAlert);
    }
}

void SavingAndSending::SAVEPREVIEWTOIMAGE(TPreview& preview) {
    const std::optional<QString> file =
        GetFileToSave(preview, {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")});
    if (!file) return;
    const kit::PagePrinter& job = preview.oDevice;
    {
        const BusyCursor busy;
        for (int i = 0; i < job.pageCount(); ++i) {
            const QString name = i == 0 ? *file : imagePageName(*file, i + 1);
            StagedFile staged(name);
            QImageWriter writer(staged.temporaryPath(), QFileInfo(name).suffix().toLower().toLatin1());
            if (!staged.ok() || !writer.write(job.pageImage(i, kWordPictureDpi))) {
                notWritten(name);
                return;
            }
            if (!staged.commit()) {
                notOverwritten(name);
                return;
            }
        }
    }
    if (kit::MsgYesNo(QStringLiteral("¿Ver imagen (S/N)?"), QStringLiteral("Por favor seleccione")))
        kit::openLocalFile(*file);
}

SavingAndSending& savingAndSending() {
    // Lives to the end of the process, so that what it left waiting goes with it.
    static SavingAndSending outputs;
    return outputs;
}

void installSavingAndSending() {
    installPreviewOutputs(&savingAndSending());
}

}  // namespace printing
