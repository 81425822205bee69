#pragma once
// A page view of the preview: one page file scaled into the view (nothing for no file). Zoomed
// in, the page is drawn `factor` times the view's width (at factor 1 the page's width fills the
// view) and the view shows the part its origin selects, given per axis in tenths of the
// scrollable extent (0 = top or left edge, 10 = the far edge). Zooming out puts the origin back
// to 0, 0 and the factor to 1. Keys, the wheel, double clicks and Ctrl+P go to the handlers.
#include <QPicture>
#include <QWidget>

#include <functional>

namespace printing {

class PageView : public QWidget {
public:
    // The bit of the wheel handler's `keys` set while the middle button is held.
    static constexpr int kMiddleButton = 16;

    explicit PageView(QWidget* parent);

    // The page file shown; empty shows nothing. The page it had loaded is released.
    void setPage(const QString& file);
    const QString& page() const { return file_; }
    void setZoomed(bool zoomed);
    bool zoomed() const { return zoomed_; }
    void setFactor(int factor);
    int factor() const { return factor_; }
    void setOriginX(double tenths);
    void setOriginY(double tenths);
    double originX() const { return originX_; }
    double originY() const { return originY_; }
    // The page's rectangle in view pixels, as painted now.
    QRectF pageRect() const;

    std::function<void()> onDoubleClick;
    std::function<void(int virtualKey)> onKey;
    std::function<void(int keys, int delta)> onWheel;
    std::function<void()> onPrintKey;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString file_;
    QPicture picture_;
    bool zoomed_ = false;
    int factor_ = 1;
    double originX_ = 0, originY_ = 0;
};

}  // namespace printing
