#pragma once
// The print preview: a maximised top-level window of the job's pages with a themed toolbar, a
// menu, a page list of thumbnails and one or two page views. RPREVIEW, the kit's preview hook,
// opens it for a job and returns when it has closed; meanwhile the rest of the program stays
// usable (another document may be previewed on top of it). Closing it deletes the page files.
//
// The members below keep the design's names; tests read the state and drive the methods as the
// bar, the menu, the page list, the keys and the wheel do.
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>

#include "printing/PreviewGuard.h"

class QAction;
class QComboBox;
class QEventLoop;
class QLabel;
class QListWidget;
class QMainWindow;
class QMenu;
class QScrollBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace kit {
class PagePrinter;
}

namespace printing {

class PageView;
class PreviewWindow;

class TPreview : public QObject {
public:
    // New: the window is built unless the job has no page file.
    explicit TPreview(kit::PagePrinter& device);
    ~TPreview() override;

    // Shows the window maximised and waits until it closes, or until the main window ends (the
    // preview is then closed too). Nothing when no window was built.
    void Activate();

    // Page movement, views, zoom and scrolling.
    bool GoPage(int n);
    void NextPage();
    void PrevPage();
    void TopPage();
    void BottomPage();
    void TwoPages(bool fromMenu = false);
    void Zoom(bool fromMenu = false);
    void SetFactor(std::optional<int> factor = std::nullopt);
    void VScroll(int direction, bool pageStep = false, int position = 0);
    void HScroll(int direction, bool pageStep = false, int position = 0);
    void CheckKey(int key);
    void CheckMouseWheel(int keys, int delta);
    void PaintMeta();

    // Printing.
    QMenu* PrintersMenu();
    bool SelPrinter(const QString& name);
    void PrintPage();
    void PrintPrv(int option, int from, int to);

    // Saving, exporting and sending (what printing/screens/PreviewOutputs.h installs).
    void SaveAs(bool asPdf);
    void SaveAsImage();
    void SendEmail();
    void SendWhatsApp();
    void ExportToMSWord();
    bool CanExportToExcel() const { return false; }  // no document carries a spreadsheet
    void ExportToMSExcel() {}

    // Closes the window as the exit button does.
    void Close();

    kit::PagePrinter& oDevice;
    int nPage = 1;
    int nZFactor = 1;
    bool lTwoPages = false;
    bool lZoom = false;
    bool lExit = false;
    QString cPageNum;
    QFont oFont;

    // The window and its parts (null once closed).
    QMainWindow* window() const;
    QPointer<QToolBar> oBar;
    std::array<QAction*, 14> barButtons{};  // the toolbar's buttons, 1-based as the bar numbers them: [n - 1]
    QPointer<QToolButton> printButton, saveButton;
    QPointer<QLabel> oPage;
    QPointer<QComboBox> oFactor;
    QPointer<PageView> oMeta1, oMeta2;
    QPointer<QListWidget> oLvw;
    QPointer<QScrollBar> vScrollBar, hScrollBar;
    QAction* oMenuZoom = nullptr;
    QAction* oMenuUnZoom = nullptr;
    QAction* oMenuTwoPages = nullptr;
    QAction* oMenuOnePage = nullptr;
    QAction* menuPrint = nullptr;
    QAction* menuExit = nullptr;
    std::array<QAction*, 9> aFactor{};

    int pageCount() const;
    // The thumbnail size: 100 x 80 for a landscape job, else 80 x 100.
    QSize thumbnailSize() const;

private:
    friend class PreviewWindow;
    void BuildWindow();
    void BuildButtonBar();
    void BuildListView();
    void BuildMenu();
    void ResizeListView();
    void showPage(int n, bool blankAfterColon);
    void setButton(int n, int image, const QString& tooltip, const QString& status);
    void setZoomRanges();
    void applyScroll(QScrollBar* bar, bool vertical);
    void scroll(QScrollBar* bar, int direction, bool pageStep, int position);
    void factorChosen();
    void closed();

    QPointer<QMainWindow> oWnd;
    QWidget* area_ = nullptr;  // the client area below the bar
    QEventLoop* loop_ = nullptr;
    bool closeHandled_ = false;
    OpenPreviewScope open_;
};

// The kit's preview hook.
void RPREVIEW(kit::PagePrinter& device);
// Installs RPREVIEW as the kit's preview hook (done by MAIN at start-up).
void installPreview();

// A size in pixels at 96 dpi scaled to the screen's vertical resolution, rounded as MulDiv does;
// negative sizes (character heights) stay negative.
int QZPRVFONT47(int size);

}  // namespace printing
