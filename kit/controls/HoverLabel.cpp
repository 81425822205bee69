#include "kit/controls/HoverLabel.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "kit/Application.h"
#include "kit/DialogUnits.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/ErrorHandler.h"
#include "runtime/Picture.h"

namespace kit {

namespace {

// Windows text-alignment flags.
constexpr int kAlignRight = 2, kAlignCentre = 6, kAlignBottom = 8;
// Lines longer than this wrap at the last blank before it (or are cut there).
constexpr int kWrapWidth = 254;
// Text rows and columns of a label without a font of its own.
constexpr int kDefaultRowHeight = 15, kDefaultColumnWidth = 6;

QPointer<QzTSSay>& hoverLabel() {
    static QPointer<QzTSSay> label;
    return label;
}

QString formatted(const runtime::Value& value, const std::optional<QString>& picture) {
    return runtime::transform(value, picture.value_or(QString()));
}

// The caption's lines (CR LF or LF breaks, long lines wrapped), without trailing blanks.
QStringList captionLines(QString caption) {
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    for (QString line : caption.split(u'\n')) {
        while (line.size() > kWrapWidth) {
            const qsizetype blank = line.lastIndexOf(u' ', kWrapWidth);
            const qsizetype cut = blank > 0 ? blank + 1 : kWrapWidth;
            lines << line.left(cut);
            line = line.mid(cut);
        }
        lines << line;
    }
    for (QString& line : lines)
        while (line.endsWith(u' ')) line.chop(1);
    return lines;
}

QWidget* defaultWindow() {
    return dialogParent();
}

}  // namespace

// The label's window: a frame that paints its lines and hands the mouse to the control.
class QzTSSay::Widget : public QFrame {
public:
    explicit Widget(QWidget* parent) : QFrame(parent) { setMouseTracking(true); }
    QzTSSay* label = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);  // background and frame
        if (!label) return;
        QPainter painter(this);
        label->paint(painter);
    }
    void enterEvent(QEnterEvent* event) override {
        QFrame::enterEvent(event);
        if (label && !label->passive()) label->hover();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (label && !label->passive() && !label->over_) label->hover();
        QFrame::mouseMoveEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        if (label && !label->passive()) label->unhover();
        QFrame::leaveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (label && !label->passive() && event->button() == Qt::LeftButton) label->released();
        QFrame::mouseReleaseEvent(event);  // the base control's handling comes after the action
    }
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        if (label) label->Default();
    }
    void changeEvent(QEvent* event) override {
        QFrame::changeEvent(event);
        if (event->type() != QEvent::EnabledChange) return;
        if (!isEnabled()) unsetCursor();  // a disabled label keeps the pointer it finds
        update();
    }
};

QzTSSay::QzTSSay(Widget* widget, Options options, QString caption)
    : Control(widget),
      bGet_(std::move(options.text)),
      picture_(std::move(options.picture)),
      action_(std::move(options.action)),
      mouseEnter_(std::move(options.mouseEnter)),
      cursor_(std::move(options.cursor)),
      caption_(std::move(caption)),
      shaded_(options.shaded),
      box_(options.box),
      raised_(options.raised),
      border_(options.border),
      transparent_(options.transparent),
      design_(options.design) {
    widget->label = this;
    align_ = (options.bottomAligned ? kAlignBottom : 0) | (options.centred        ? kAlignCentre
                                                           : options.rightAligned ? kAlignRight
                                                                                  : 0);
    if (options.font) widget->setFont(*options.font);
    QWidget* parent = widget->parentWidget();
    const QPalette parentPalette = parent ? parent->palette() : widget->palette();
    textColour_ =
        options.textColour.isValid() ? options.textColour : parentPalette.color(QPalette::WindowText);
    hoverColour_ =
        options.hoverColour.isValid() ? options.hoverColour : parentPalette.color(QPalette::Highlight);
    const QColor background =
        options.background.isValid() ? options.background : parentPalette.color(QPalette::Window);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, textColour_);
    if (!transparent_) palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(!transparent_);
    if (design_) widget->setFocusPolicy(Qt::TabFocus);
}

QzTSSay& QzTSSay::New(double row, double column, Options options) {
    QWidget* parent = options.parent ? options.parent : defaultWindow();
    if (!options.text) options.text = [] { return runtime::Value(QString()); };
    const std::optional<QFont> font = options.font;
    const int rowHeight = font ? QFontMetrics(*font).height() : kDefaultRowHeight;
    const int columnWidth = font ? DialogUnits(*font).charWidth() : kDefaultColumnWidth;
    const QString caption = formatted(options.text(), options.picture);
    const int height = options.height > 0 ? options.height : rowHeight;
    const int width = options.width > 0 ? options.width : columnWidth * int(caption.size()) - 4;
    const int top = options.pixels ? int(row) : int(row * rowHeight) + 2;
    const int left = options.pixels ? int(column) : int(column * columnWidth);

    auto* widget = new Widget(parent);
    widget->setGeometry(left, top, qMax(1, width), qMax(1, height));
    auto* label = new QzTSSay(widget, std::move(options), caption);
    label->Default();
    widget->show();
    return *label;
}

QzTSSay& QzTSSay::ReDefine(Form& form, int id, Options options) {
    QWidget* placed = form.widget(id);
    QWidget* parent = placed->parentWidget();
    auto* widget = new Widget(parent);
    widget->setGeometry(placed->geometry());
    if (placed->testAttribute(Qt::WA_SetFont)) widget->setFont(placed->font());
    widget->setToolTip(placed->toolTip());
    widget->setStatusTip(placed->statusTip());
    widget->setEnabled(placed->isEnabled());
    widget->setObjectName(placed->objectName());
    widget->stackUnder(placed);
    const auto* templateLabel = dynamic_cast<const QLabel*>(placed);
    const QString templateText = templateLabel ? templateLabel->text() : QString();
    const bool visible = !placed->isHidden();
    delete placed;
    form.addControl(id, widget);
    QString caption;
    if (options.text)
        caption = formatted(guardedOr(runtime::Value(QString()), options.text), options.picture);
    if (caption.isEmpty()) caption = templateText;
    auto* label = new QzTSSay(widget, std::move(options), caption);
    label->Default();
    widget->setVisible(visible);
    return *label;
}

void QzTSSay::Default() {
    auto* frame = static_cast<Widget*>(widget());
    textHeight_ = QFontMetrics(frame->font()).height();
    lines_ = captionLines(caption_);
    textWidth_ = 0;
    const QFontMetrics metrics(frame->font());
    for (const QString& line : lines_) textWidth_ = qMax(textWidth_, metrics.horizontalAdvance(line));

    const int width = frame->width(), height = frame->height();
    const bool centred = (align_ & kAlignCentre) == kAlignCentre;
    referenceTop_ = (align_ & kAlignBottom) ? height : 0;
    referenceLeft_ = centred ? width / 2 : (align_ & kAlignRight) ? width : 0;
    if (box_)
        inner_ = QRect(2, 2, width - 4, height - 4);
    else if (shaded_ || raised_)
        inner_ = QRect(1, 1, width - 2, height - 2);
    else
        inner_ = QRect(0, 0, width, height);

    // Frames as Qt draws them: inset panel, raised panel, sunken box (a groove); else a border.
    if (box_)
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    else if (shaded_)
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else if (raised_)
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    else
        frame->setFrameStyle(border_ ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    frame->setLineWidth(1);
    frame->update();
}

void QzTSSay::paint(QPainter& painter) {
    const QWidget* frame = widget();
    const QFontMetrics metrics(frame->font());
    painter.setFont(frame->font());
    const bool centred = (align_ & kAlignCentre) == kAlignCentre;
    const auto drawLines = [&](int dx, int dy, const QColor& colour) {
        painter.setPen(colour);
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const int lineWidth = metrics.horizontalAdvance(lines_[i]);
            int x = referenceLeft_ - (centred ? lineWidth / 2 : (align_ & kAlignRight) ? lineWidth : 0);
            int top = referenceTop_ + int(i) * textHeight_ - ((align_ & kAlignBottom) ? textHeight_ : 0);
            painter.drawText(QPoint(x + dx, top + metrics.ascent() + dy), lines_[i]);
        }
    };
    if (!frame->isEnabled()) {
        // Embossed: the highlight one pixel lower and to the right, the shadow in place.
        const QPalette& palette = frame->palette();
        drawLines(1, 1, palette.color(QPalette::Disabled, QPalette::Light));
        drawLines(0, 0, palette.color(QPalette::Disabled, QPalette::Dark));
        return;
    }
    drawLines(0, 0, over_ ? hoverColour_ : textColour_);
    if (!drawBox_) return;
    // The hover box in the parent's text colour; not hovered, its pane colour wipes it.
    const QWidget* parent = frame->parentWidget();
    const QPalette parentPalette = parent ? parent->palette() : frame->palette();
    painter.setPen(QPen(parentPalette.color(over_ ? QPalette::WindowText : QPalette::Window), 1));
    const int left = inner_.left(), top = inner_.top();
    const int right = inner_.left() + inner_.width(), bottom = inner_.top() + inner_.height();
    const QPoint corners[] = {
        {left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
    painter.drawPolyline(corners, 5);
}

void QzTSSay::hover() {
    if (over_) return;
    if (QzTSSay* other = hoverLabel(); other && other != this) other->unhover();
    over_ = true;
    hoverLabel() = this;
    widget()->setCursor(
        cursor_ ? *cursor_
                : ResourceLibrary::cursor(QStringLiteral("Hand")).value_or(Qt::PointingHandCursor));
    widget()->update();
    if (mouseEnter_) guarded([&] { mouseEnter_(*this); });
}

void QzTSSay::unhover() {
    if (!over_) return;
    over_ = false;
    if (hoverLabel() == this) hoverLabel() = nullptr;
    widget()->update();
    if (mouseLeave_) guarded([&] { mouseLeave_(*this); });
}

void QzTSSay::released() {
    if (action_) guarded([&] { action_(*this); });
}

void QzTSSay::SetText(const runtime::Value& value) {
    caption_ = formatted(value, picture_);
    Default();
}

void QzTSSay::refresh() {
    if (bGet_) SetText(guardedOr(runtime::Value(QString()), bGet_));
}

void QzTSSay::VarPut(const runtime::Value& value) {
    // The value itself, so that the next refresh formats it once, as it shows any other.
    bGet_ = [value] { return value; };
}

QzTSSay& QzTSSay::onLeave(std::function<void(QzTSSay&)> block) {
    mouseLeave_ = std::move(block);
    return *this;
}

QzTSSay& QzTSSay::setDrawBox(bool draw) {
    drawBox_ = draw;
    widget()->update();
    return *this;
}

QzTSSay* QzTSSay::HoverLabel() {
    return hoverLabel();
}

}  // namespace kit
