// Page movement, the one-page, two-page and zoomed views, the zoom factor, scrolling the zoomed
// page, and the keys and wheel of the page view. A move or view change that cannot be made is
// refused with the beep and changes nothing.
#include "printing/screens/Preview.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QScrollBar>
#include <QToolBar>

#include "kit/PagePrinter.h"
#include "kit/services/KeyCodes.h"
#include "kit/services/MessageBox.h"
#include "printing/screens/PageView.h"

namespace printing {

void TPreview::showPage(int n, bool blankAfterColon) {
    nPage = n;
    const QStringList& files = oDevice.pageFiles();
    oMeta1->setPage(files.at(n - 1));
    if (oPage)
        oPage->setText(cPageNum + (blankAfterColon ? QStringLiteral(" ") : QString()) +
                       QString::number(nPage) + QStringLiteral(" / ") + QString::number(pageCount()));
    if (lTwoPages) oMeta2->setPage(n < files.size() ? files.at(n) : QString());
    oMeta1->setFocus();
}

bool TPreview::GoPage(int n) {
    if (n < 1 || n > pageCount()) {
        kit::MsgBeep();
        return false;
    }
    showPage(n, true);
    return true;
}

void TPreview::NextPage() {
    if (nPage >= pageCount()) return kit::MsgBeep();
    showPage(nPage + 1, false);
}

void TPreview::PrevPage() {
    if (nPage == 1) return kit::MsgBeep();
    showPage(nPage - 1, false);
}

void TPreview::TopPage() {
    if (nPage == 1) return kit::MsgBeep();
    showPage(1, true);
}

void TPreview::BottomPage() {
    if (nPage == pageCount()) return kit::MsgBeep();
    showPage(pageCount(), true);
    if (lTwoPages) oMeta2->setPage(QString());
}

void TPreview::TwoPages(bool) {
    lTwoPages = !lTwoPages;
    if (lTwoPages) {
        const kit::PrinterDevice d = oDevice.device();
        if (pageCount() == 1 || d.nHorzSize >= d.nVertSize) {
            lTwoPages = false;
            return kit::MsgBeep();
        }
        if (lZoom) Zoom();
        setButton(6, 15, QStringLiteral("Una página"), QStringLiteral("Previsualización en una página"));
        oMenuTwoPages->setEnabled(false);
        oMenuOnePage->setEnabled(true);
        if (oLvw) oLvw->hide();
    } else {
        setButton(6, 6, QStringLiteral("Dos páginas"), QStringLiteral("Previsualización en dos páginas"));
        oMenuTwoPages->setEnabled(true);
        oMenuOnePage->setEnabled(false);
        if (oLvw) oLvw->show();
    }
    area_->update();
    PaintMeta();
}

void TPreview::Zoom(bool) {
    lZoom = !lZoom;
    if (oLvw) oLvw->setVisible(oLvw->isHidden());
    if (lZoom) {
        if (lTwoPages) TwoPages(true);
        setButton(5, 16, QStringLiteral("Normal"), QStringLiteral("Página normal"));
        oMenuZoom->setEnabled(false);
        oMenuUnZoom->setEnabled(true);
        oMeta1->setFactor(nZFactor);
        oMeta1->setZoomed(true);
        setZoomRanges();
    } else {
        setButton(5, 5, QStringLiteral("Aumentar"), QStringLiteral("Página ampliada con zoom"));
        oMenuZoom->setEnabled(true);
        oMenuUnZoom->setEnabled(false);
        for (QScrollBar* bar : {vScrollBar.data(), hScrollBar.data()}) {
            const QSignalBlocker quiet(bar);
            bar->setRange(0, 0);
            bar->hide();
        }
        oMeta1->setZoomed(false);
        nZFactor = 1;
        for (size_t i = 0; i < aFactor.size(); ++i) aFactor[i]->setChecked(i == 0);
        if (oFactor) {
            const QSignalBlocker quiet(oFactor);
            oFactor->setCurrentIndex(0);
        }
    }
    area_->update();
    PaintMeta();
}

void TPreview::SetFactor(std::optional<int> factor) {
    const bool given = factor.has_value();
    if (!given) factor = nZFactor;
    nZFactor = std::clamp(*factor, 1, 9);
    for (size_t i = 0; i < aFactor.size(); ++i) aFactor[i]->setChecked(int(i) + 1 == nZFactor);
    oMeta1->setFactor(nZFactor);
    if (given && !lZoom) Zoom();
    if (lZoom) setZoomRanges();
    oMeta1->setFocus();
}

// Zoomed: vertical 1..20 x factor; horizontal the same above factor 1, else none.
void TPreview::setZoomRanges() {
    const int top = 20 * nZFactor;
    {
        const QSignalBlocker quiet(vScrollBar);
        vScrollBar->setRange(1, top);
        vScrollBar->setPageStep(top / 10);
        vScrollBar->show();
    }
    {
        const QSignalBlocker quiet(hScrollBar);
        if (nZFactor > 1) {
            hScrollBar->setRange(1, top);
            hScrollBar->setPageStep(top / 10);
            hScrollBar->show();
        } else {
            hScrollBar->setRange(0, 0);
            hScrollBar->hide();
        }
    }
    applyScroll(vScrollBar, true);
    applyScroll(hScrollBar, false);
    PaintMeta();
}

// The origin that belongs to the bar's position: INT(resolution / maximum) pixels per position.
void TPreview::applyScroll(QScrollBar* bar, bool vertical) {
    const kit::PrinterDevice d = oDevice.device();
    const int resolution = vertical ? d.nVertRes : d.nHorzRes;
    double tenths = 0;
    if (bar->maximum() > 0 && resolution > 0) {
        const int step = resolution / bar->maximum();
        const int pixels = std::clamp(step * (bar->value() - 1), 0, resolution);
        tenths = double(pixels) / resolution * 10.0;
    }
    if (vertical)
        oMeta1->setOriginY(tenths);
    else
        oMeta1->setOriginX(tenths);
}

void TPreview::scroll(QScrollBar* bar, int direction, bool pageStep, int position) {
    int value = bar->value();
    if (direction == 0) {
        value = position;
    } else {
        const int step = pageStep ? bar->maximum() / 10 : 1;
        value += direction == 1 ? -step : step;
    }
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    applyScroll(bar, bar == vScrollBar.data());
}

void TPreview::VScroll(int direction, bool pageStep, int position) {
    scroll(vScrollBar, direction, pageStep, position);
}

void TPreview::HScroll(int direction, bool pageStep, int position) {
    scroll(hScrollBar, direction, pageStep, position);
}

void TPreview::CheckKey(int key) {
    using namespace kit::vk;
    if (!lZoom) {
        if (key == Home)
            TopPage();
        else if (key == End)
            BottomPage();
        else if (key == Prior)
            PrevPage();
        else if (key == Next)
            NextPage();
        return;
    }
    if (key == Up)
        VScroll(1);
    else if (key == Prior)
        VScroll(1, true);
    else if (key == Down)
        VScroll(2);
    else if (key == Next)
        VScroll(2, true);
    else if (key == Left && hScrollBar->maximum() > 0)
        HScroll(1);
    else if (key == Right && hScrollBar->maximum() > 0)
        HScroll(2);
    else if (key == Home) {
        for (QScrollBar* bar : {vScrollBar.data(), hScrollBar.data()}) {
            const QSignalBlocker quiet(bar);
            bar->setValue(bar->minimum());
        }
        oMeta1->setOriginX(0);
        oMeta1->setOriginY(0);
    } else if (key == End) {
        for (QScrollBar* bar : {vScrollBar.data(), hScrollBar.data()}) {
            const QSignalBlocker quiet(bar);
            bar->setValue(bar->maximum());
        }
        applyScroll(vScrollBar, true);
        applyScroll(hScrollBar, false);
    }
}

void TPreview::CheckMouseWheel(int keys, int delta) {
    const bool middle = (keys & PageView::kMiddleButton) != 0;
    if (!lZoom) {
        if (middle) {
            if (delta > 0)
                TopPage();
            else
                BottomPage();
        } else if (delta > 0) {
            PrevPage();
        } else {
            NextPage();
        }
        return;
    }
    if (delta > 0) {
        if (vScrollBar->value() > vScrollBar->minimum()) VScroll(1, middle);
    } else if (vScrollBar->value() < vScrollBar->maximum()) {
        VScroll(2, middle);
    }
}

void TPreview::PaintMeta() {
    if (!oWnd || oWnd->isMinimized() || !oMeta1) return;
    QRect area = area_->rect();
    const int barWidth = vScrollBar->sizeHint().width(), barHeight = hScrollBar->sizeHint().height();
    if (!vScrollBar->isHidden()) area.setRight(area.right() - barWidth);
    if (!hScrollBar->isHidden()) area.setBottom(area.bottom() - barHeight);
    vScrollBar->setGeometry(area_->width() - barWidth, 0, barWidth, area.bottom() + 1);
    hScrollBar->setGeometry(0, area_->height() - barHeight, area.right() + 1, barHeight);
    area.setTop(area.top() + 4);
    area.setBottom(area.bottom() - (4 + 5));
    const kit::PrinterDevice d = oDevice.device();
    const double maxWidth = area.width() * (lTwoPages ? 0.4 : 0.95);
    const double gap = area.width() * 0.05;
    const double ratio = d.nVertSize > 0 ? double(d.nHorzSize) / d.nVertSize : 210.0 / 297.0;
    double w = lZoom ? maxWidth : area.height() * ratio;
    double h = area.height();
    if (w > maxWidth) {
        w = maxWidth;
        h = w / ratio;
    }
    const int top = int(area.top() + (area.height() - h) / 2);
    if (lTwoPages) {
        const int middle = area.left() + area.width() / 2;
        oMeta1->setGeometry(int(middle - w - gap), top, int(w), int(h));
        oMeta2->setGeometry(int(middle + gap), top, int(w), int(h));
        const QStringList& files = oDevice.pageFiles();
        oMeta2->setPage(nPage < files.size() ? files.at(nPage) : QString());
        oMeta2->show();
    } else {
        oMeta1->setGeometry(int(area.left() + (area.width() - w) / 2), top, int(w), int(h));
        oMeta2->hide();
    }
    if (oLvw) oLvw->raise();
    area_->update();
    oMeta1->setFocus();
}

}  // namespace printing
