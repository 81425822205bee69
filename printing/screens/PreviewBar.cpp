// The preview's themed toolbar with the factor box and the page label, and its menu.
#include "printing/screens/Preview.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "kit/BuiltinBitmaps.h"
#include "kit/PagePrinter.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/ErrorHandler.h"
#include "printing/screens/PageView.h"

namespace printing {

namespace {

// The toolbar's 16 images in the image list's order; 11 is the resource library's "WASA".
const char* const kImages[16] = {"top2",    "previous2", "next2",    "bottom2", "zoom2", "twopages2",
                                 "printer", "save",      "pdf",      "email",   "WASA",  "word2",
                                 "excel",   "exit2",     "onepage2", "onepage2"};

QIcon image(int n) {
    const QString name = QString::fromLatin1(kImages[n - 1]);
    const QPixmap picture = n == 11 ? kit::ResourceLibrary::bitmap(name) : kit::builtinBitmap(name);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

QAction* menuItem(QMenu* menu, const QString& caption, const QString& status, const QString& bitmap,
                  std::function<void()> action) {
    QAction* item = menu->addAction(caption);
    item->setStatusTip(status);
    if (!bitmap.isEmpty()) {
        const QPixmap picture = kit::builtinBitmap(bitmap);
        if (!picture.isNull()) item->setIcon(QIcon(picture));
    }
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] { kit::guarded(action); });
    return item;
}

}  // namespace

void TPreview::setButton(int n, int imageNumber, const QString& tooltip, const QString& status) {
    QAction* button = barButtons[size_t(n - 1)];
    button->setIcon(image(imageNumber));
    button->setToolTip(tooltip);
    button->setStatusTip(status);
}

void TPreview::BuildButtonBar() {
    oBar = new QToolBar(oWnd);
    oBar->setObjectName(QStringLiteral("previewBar"));
    oBar->setMovable(false);
    oBar->setFloatable(false);
    oBar->setIconSize(QSize(16, 16));
    oBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    oBar->setContextMenuPolicy(Qt::PreventContextMenu);
    oWnd->addToolBar(Qt::TopToolBarArea, oBar);

    struct Button {
        int n;
        const char* tooltip;
        const char* status;
        std::function<void()> action;
        bool separatorAfter;
    };
    const std::vector<Button> buttons = {
        {1, "Primera", "Ir a la primera página", [this] { TopPage(); }, false},
        {2, "Anterior", "Ir a la página anterior", [this] { PrevPage(); }, false},
        {3, "Siguiente", "Ir a la siguiente página", [this] { NextPage(); }, false},
        {4, "Ultima", "Ir a la última página", [this] { BottomPage(); }, true},
        {5, "Aumentar", "Página ampliada con zoom", [this] { Zoom(); }, false},
        {6, "Dos páginas", "Previsualización en dos páginas", [this] { TwoPages(); }, true},
        {7, "Imprimir", "Imprimir la página actual", [this] { PrintPage(); }, false},
        {8, "Guardar como", "Guardar como DOC/PDF", [this] { SaveAs(false); }, false},
        {9, "Exportar a PDF", "Exportar a PDF", [this] { SaveAs(true); }, false},
        {10, "Enviar por email como PDF", "Enviar por email como PDF", [this] { SendEmail(); }, false},
        {11, "Enviar por WhatsApp como PDF", "Enviar por WhatsApp como PDF", [this] { SendWhatsApp(); },
         false},
        {12, "Exportar a MS Word", "Exportar a MS Word", [this] { ExportToMSWord(); }, false},
        {13, "Exportar a Excel", "Exportar a Excel", [this] { ExportToMSExcel(); }, true},
        {14, "Salir", "Salir de la previsualización", [this] { Close(); }, false},
    };
    for (const Button& def : buttons) {
        QAction* button = new QAction(oBar);
        button->setObjectName(QStringLiteral("previewButton%1").arg(def.n));
        barButtons[size_t(def.n - 1)] = button;
        setButton(def.n, def.n, QString::fromUtf8(def.tooltip), QString::fromUtf8(def.status));
        connect(button, &QAction::triggered, button, [action = def.action] { kit::guarded(action); });
        oBar->addAction(button);
        QWidget* widget = oBar->widgetForAction(button);
        widget->setFixedSize(25, 23);
        widget->setCursor(Qt::PointingHandCursor);
        if (def.separatorAfter) oBar->addSeparator();
    }
    barButtons[12]->setEnabled(CanExportToExcel());

    // Printers and save formats drop down from their buttons, made afresh at each press.
    printButton = qobject_cast<QToolButton*>(oBar->widgetForAction(barButtons[6]));
    saveButton = qobject_cast<QToolButton*>(oBar->widgetForAction(barButtons[7]));
    auto* printers = new QMenu(printButton);
    printers->setObjectName(QStringLiteral("previewPrinters"));
    connect(printers, &QMenu::aboutToShow, this, [this, printers] {
        printers->clear();
        QMenu* made = PrintersMenu();
        for (QAction* item : made->actions()) printers->addAction(item);
        made->setParent(printers);
    });
    printButton->setMenu(printers);
    printButton->setPopupMode(QToolButton::MenuButtonPopup);
    printButton->setFixedSize(37, 23);
    auto* formats = new QMenu(saveButton);
    formats->setObjectName(QStringLiteral("previewSaveFormats"));
    connect(formats, &QMenu::aboutToShow, this, [this, formats] {
        formats->clear();
        menuItem(formats, QStringLiteral("Formato DOC"), {}, QStringLiteral("Word2"),
                 [this] { SaveAs(false); });
        menuItem(formats, QStringLiteral("Formato PDF"), {}, QStringLiteral("pdf"), [this] { SaveAs(true); });
        menuItem(formats, QStringLiteral("Image"), {}, QStringLiteral("colors16"), [this] { SaveAsImage(); });
    });
    saveButton->setMenu(formats);
    saveButton->setPopupMode(QToolButton::MenuButtonPopup);
    saveButton->setFixedSize(37, 23);

    // The factor box and the page label follow the buttons, 30 + 75 pixels on.
    auto* gap = new QWidget(oBar);
    gap->setFixedWidth(105);
    oBar->addWidget(gap);
    auto* factorLabel = new QLabel(QStringLiteral("Factor:"), oBar);
    factorLabel->setFixedSize(45, 15);
    oBar->addWidget(factorLabel);
    oFactor = new QComboBox(oBar);
    oFactor->setObjectName(QStringLiteral("previewFactor"));
    for (int i = 1; i <= 9; ++i) oFactor->addItem(QString::number(i));
    oFactor->setFixedWidth(35 + 20);
    oFactor->setFont(oFont);
    connect(oFactor, &QComboBox::activated, this, [this] { kit::guarded([this] { factorChosen(); }); });
    oBar->addWidget(oFactor);
    auto* between = new QWidget(oBar);
    between->setFixedWidth(25);
    oBar->addWidget(between);
    oPage = new QLabel(oBar);
    oPage->setObjectName(QStringLiteral("previewPageLabel"));
    oPage->setFixedSize(180, 15);
    oPage->setText(cPageNum + QString::number(nPage) + QStringLiteral(" / ") + QString::number(pageCount()));
    oBar->addWidget(oPage);
}

void TPreview::factorChosen() {
    nZFactor = oFactor->currentIndex() + 1;
    SetFactor(nZFactor);
}

void TPreview::BuildMenu() {
    QMenuBar* bar = oWnd->menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&Fichero"));
    menuPrint = menuItem(file, QStringLiteral("&Imprimir"), QStringLiteral("Imprimir la página actual"),
                         QStringLiteral("printer"), [this] { PrintPage(); });
    file->addSeparator();
    menuExit = menuItem(file, QStringLiteral("&Salir"), QStringLiteral("Salir de la previsualización"),
                        QStringLiteral("Exit2"), [this] { Close(); });
    QMenu* page = bar->addMenu(QStringLiteral("&Página"));
    menuItem(page, QStringLiteral("&Primera"), QStringLiteral("Ir a la primera página"),
             QStringLiteral("top2"), [this] { TopPage(); });
    menuItem(page, QStringLiteral("&Anterior"), QStringLiteral("Ir a la página anterior"),
             QStringLiteral("previous2"), [this] { PrevPage(); });
    menuItem(page, QStringLiteral("&Siguiente"), QStringLiteral("Ir a la siguiente página"),
             QStringLiteral("next2"), [this] { NextPage(); });
    menuItem(page, QStringLiteral("&Ultima"), QStringLiteral("Ir a la última página"),
             QStringLiteral("bottom2"), [this] { BottomPage(); });
    page->addSeparator();
    oMenuZoom = menuItem(page, QStringLiteral("&Aumentar"), QStringLiteral("Página ampliada con zoom"),
                         QStringLiteral("zoom2"), [this] { Zoom(true); });
    oMenuUnZoom = menuItem(page, QStringLiteral("&Normal"), QStringLiteral("Página normal"),
                           QStringLiteral("onepage2"), [this] { Zoom(true); });
    QMenu* factors = page->addMenu(QStringLiteral("&Factor"));
    factors->menuAction()->setStatusTip(QStringLiteral("Factor de zoom"));
    for (int i = 1; i <= 9; ++i) {
        aFactor[size_t(i - 1)] = menuItem(factors, QStringLiteral("&%1").arg(i),
                                          QStringLiteral("Factor %1").arg(i), {}, [this, i] {
                                              if (!oFactor) return;
                                              oFactor->setCurrentIndex(i - 1);
                                              factorChosen();
                                          });
        aFactor[size_t(i - 1)]->setCheckable(true);
    }
    page->addSeparator();
    oMenuTwoPages =
        menuItem(page, QStringLiteral("&Dos páginas"), QStringLiteral("Previsualización en dos páginas"),
                 QStringLiteral("TwoPages2"), [this] { TwoPages(true); });
    oMenuTwoPages->setEnabled(pageCount() > 1);
    oMenuOnePage =
        menuItem(page, QStringLiteral("Una &página"), QStringLiteral("Previsualización en una página"),
                 QStringLiteral("onepage2"), [this] { TwoPages(true); });
    oMenuUnZoom->setEnabled(false);
    oMenuOnePage->setEnabled(false);
}

}  // namespace printing
