#pragma once
// The hover label: text of one or more lines that takes another colour while the mouse is over
// it, runs an action when clicked and blocks when the mouse enters and leaves it, can draw a
// 1-pixel box while hovered, and carries 3-D frames (inset, raised, box) or a transparent
// background. Placed in code (New) or over a template's control (ReDefine). Hover follows Qt's
// enter and leave events: leaving for the parent or for any sibling control un-hovers it, and
// at most one label of the program is hovered at a time.
#include <QCursor>
#include <QPointer>
#include <QStringList>

#include <optional>

#include "kit/controls/Control.h"
#include "runtime/Value.h"

namespace kit {

class QzTSSay : public Control {
public:
    // What New takes besides the row and column, by name. The logical ones default to false.
    struct Options {
        std::function<runtime::Value()> text;  // the text block; none: an empty text
        QWidget* parent = nullptr;             // none: the kit's default window
        std::optional<QString> picture;        // formats the block's value into the caption
        std::optional<QFont> font;             // none: the parent's
        std::optional<QCursor> cursor;         // while hovered; none: the hand
        std::function<void(QzTSSay&)> action;  // on a left-button release, before the base control
        bool centred = false, rightAligned = false, bottomAligned = false;
        bool border = false;
        bool pixels = false;        // row and column are pixels, not text rows and columns
        QColor textColour;          // invalid: the parent's text colour
        QColor background;          // invalid: the parent's pane colour
        QColor hoverColour;         // invalid: the highlight colour
        int width = 0, height = 0;  // 0: from the caption and the font
        bool design = false;        // design mode: takes Tab, never hovers nor acts
        bool shaded = false, box = false, raised = false, transparent = false;
        std::function<void(QzTSSay&)> mouseEnter;  // bMOver
    };

    // A label at a text row and column of the parent (or at pixels), top = row x font height
    // (15 without a font) + 2 and left = column x font width (6); 15 high and 6 x characters - 4
    // wide unless given.
    static QzTSSay& New(double row, double column, Options options);
    // The label over the control `id` of a template (its text is the caption unless a text block
    // is given); the template's control makes way for it.
    static QzTSSay& ReDefine(Form& form, int id, Options options);

    // The caption becomes the value (formatted with the picture when one is set), laid out again.
    void SetText(const runtime::Value& value);
    // Shows the text block's value again.
    void refresh() override;
    // What the text block gives from now on; the next refresh shows it, formatted as SetText does.
    void VarPut(const runtime::Value& value);
    // Run when the label is un-hovered (bNonMOver).
    QzTSSay& onLeave(std::function<void(QzTSSay&)> block);
    // The 1-pixel box drawn in the parent's text colour while hovered.
    QzTSSay& setDrawBox(bool draw);

    bool lOver() const { return over_; }
    const QStringList& aCaption() const { return lines_; }
    int nTxtWidth() const { return textWidth_; }
    int nTxtHeight() const { return textHeight_; }
    // The inner rectangle and the first line's reference point, in the label's pixels.
    QRect aRect() const { return inner_; }
    QPoint reference() const { return {referenceLeft_, referenceTop_}; }
    int nAlign() const { return align_; }  // Windows text-alignment flags: 6 centre, 2 right, 8 bottom
    QColor textColour() const { return textColour_; }
    QColor nClrOver() const { return hoverColour_; }

    // The label under the mouse, or null.
    static QzTSSay* HoverLabel();

private:
    class Widget;
    friend class Widget;
    // `caption`: what it shows first (its text block's value formatted, or the template's text).
    QzTSSay(Widget* widget, Options options, QString caption);

    void Default();
    void paint(class QPainter& painter);
    void hover();
    void unhover();
    void released();
    bool passive() const { return !widget()->isEnabled() || design_; }

    std::function<runtime::Value()> bGet_;
    std::optional<QString> picture_;
    std::function<void(QzTSSay&)> action_, mouseEnter_, mouseLeave_;
    std::optional<QCursor> cursor_;
    QString caption_;
    QStringList lines_;
    QColor textColour_, hoverColour_;
    bool shaded_, box_, raised_, border_, transparent_, design_;
    bool drawBox_ = false;
    bool over_ = false;
    int align_ = 0;
    int textWidth_ = 0, textHeight_ = 0;
    int referenceTop_ = 0, referenceLeft_ = 0;
    QRect inner_;
};

}  // namespace kit
