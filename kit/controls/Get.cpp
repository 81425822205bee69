#include "kit/controls/Get.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include "kit/Dialog.h"
#include "kit/VirtualKeys.h"
#include "kit/controls/FocusRefusal.h"
#include "kit/controls/TextFilter.h"
#include "kit/services/ErrorHandler.h"
#include "kit/services/MessageBox.h"

namespace kit {

using runtime::Value;

namespace {

// The field taking the focus back after a refused valid: while set, the focus
// passing through other fields on its way back runs none of their rules.
QPointer<QLineEdit>& refocusing() {
    static QPointer<QLineEdit> field;
    return field;
}
// A valid is running (it may show boxes that move the focus around).
bool validRunning = false;

// Moves the focus as Tab would from `from`.
void focusNext(QWidget* from, bool forward) {
    QWidget* w = from;
    for (int guard = 0; guard < 1000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return;
        if (w->window() == from->window() && w->isEnabled() && w->isVisible() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool isPrintable(const QString& text) {
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

}  // namespace

Get::Get(QLineEdit* edit) : Control(edit), edit_(edit) {
    edit_->installEventFilter(this);
    // Changes that Qt makes itself, such as a paste or a cut, come in through this signal and not
    // through the key code.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) { userTextEdited(t); });
    rebuild();
}

Get::~Get() {
    if (refocusing() == edit_) refocusing() = nullptr;
}

Get& Get::of(Form& form, int id) {
    return bindControl<Get, QLineEdit>(form, id);
}

Get& Get::create(Form& form, const QRect& rect, int id) {
    return createControl<Get, QLineEdit>(form, rect, id);
}

Get& Get::bind(Binding<Value> value, int width, int decimals) {
    value_ = std::move(value);
    width_ = width;
    decimals_ = decimals;
    rebuild();
    return *this;
}

Get& Get::setPicture(const QString& picture) {
    picture_ = picture;
    rebuild();
    return *this;
}

Get& Get::setReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
    // A read-only field also drops out of the Tab order and takes no focus from a click.
    edit_->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    return *this;
}

Get& Get::setWhen(std::function<bool()> when) {
    when_ = std::move(when);
    return *this;
}

Get& Get::setValid(std::function<bool()> valid) {
    valid_ = std::move(valid);
    return *this;
}

Get& Get::onChange(std::function<bool(int)> handler) {
    onChange_ = std::move(handler);
    return *this;
}

Get& Get::onLostFocus(std::function<void()> handler) {
    onLostFocus_ = std::move(handler);
    return *this;
}

Get& Get::onKeyDown(std::function<bool(int)> filter) {
    keyDown_ = std::move(filter);
    return *this;
}

Get& Get::onTextChanged(std::function<void()> handler) {
    onTextChanged_ = std::move(handler);
    return *this;
}

Get& Get::setSpin(std::function<void()> up, std::function<void()> down) {
    spinUp_ = std::move(up);
    spinDown_ = std::move(down);
    const int side = qMax(8, edit_->height() / 2);
    for (int i = 0; i < 2; ++i) {
        // A later call makes no new buttons: the click handlers read spinUp_ and spinDown_ when
        // they run, so replacing those is enough.
        if (!spinButtons_[i]) {
            spinButtons_[i] = new QToolButton(edit_);
            spinButtons_[i]->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
            spinButtons_[i]->setFocusPolicy(Qt::NoFocus);
            connect(spinButtons_[i], &QToolButton::clicked, this, [this, i] {
                guarded(i == 0 ? spinUp_ : spinDown_);
                refresh();
            });
        }
        spinButtons_[i]->setGeometry(edit_->width() - side - 1, i * (edit_->height() / 2), side,
                                     edit_->height() / 2);
        spinButtons_[i]->show();
    }
    edit_->setTextMargins(0, 0, side, 0);
    return *this;
}

Value Get::bound() const {
    if (!value_) return Value(QString());
    return guardedOr(Value(QString()), value_.get);
}

void Get::rebuild() {
    const Value current = bound();
    Value::Kind kind = current.isNil() ? Value::Kind::Character : current.kind();
    int width = width_;
    int decimals = decimals_;
    if (kind == Value::Kind::Character && width == 0)
        width = current.isCharacter() && !current.text().isEmpty() ? int(current.text().size()) : 80;
    if (kind == Value::Kind::Numeric && width == 0 && decimals == 0) {
        const runtime::PictureInfo shown = runtime::parsePicture(picture_);
        if (shown.decimalPos >= 0) decimals = shown.length() - shown.decimalPos - 1;
    }
    buffer_ = std::make_unique<EditBuffer>(runtime::editPicture(picture_, kind, width, decimals), kind, width,
                                           decimals);
    // Numbers stand at the right of the field, as in the original edit controls.
    edit_->setAlignment(kind == Value::Kind::Numeric ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
    editing_ = false;
    refresh();
}

Value Get::value() const {
    if (const auto v = buffer_->value()) return *v;
    return bound();
}

bool Get::assign() {
    const auto v = buffer_->value();
    if (!v) return false;
    if (value_) return guarded([&] { value_.set(*v); });
    return true;
}

void Get::show() {
    showing_ = true;
    edit_->setText(buffer_->text());
    edit_->setCursorPosition(buffer_->cursor());
    showing_ = false;
}

void Get::refresh() {
    // During an edit the text is reloaded in its editing form with the cursor kept; setCursor also
    // disarms the clearing by the first key. Otherwise the display picture is used.
    if (editing_) {
        const int cursor = buffer_->cursor();
        buffer_->start(bound());
        buffer_->setCursor(cursor);
        show();
        return;
    }
    showing_ = true;
    const Value v = bound();
    edit_->setText(picture_.isEmpty() ? buffer_->editText(v) : runtime::transform(v, picture_));
    edit_->setCursorPosition(0);
    showing_ = false;
}

bool Get::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return false;
    // A field destroyed with the focus (its dialog deleted) loses it from inside its own
    // destructor, when it is no line edit any more: nothing is left to assign or show.
    if (!dynamic_cast<QLineEdit*>(watched)) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            focusIn(static_cast<QFocusEvent*>(event)->reason());
            return false;
        case QEvent::FocusOut:
            focusOut(static_cast<QFocusEvent*>(event)->reason());
            return false;
        case QEvent::MouseButtonPress:
            return mousePress(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonDblClick:
            sinceDoubleClick_.start();
            return false;
        default:
            return false;
    }
}

bool Get::mousePress(QMouseEvent* event) {
    // A press extending the selection, or the third of a triple click, is Qt's.
    if (!editing_ || edit_->isReadOnly() || event->button() != Qt::LeftButton ||
        (event->modifiers() & Qt::ShiftModifier) ||
        (sinceDoubleClick_.isValid() && sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval()))
        return false;
    const int pressed = edit_->cursorPositionAt(event->position().toPoint());
    buffer_->click(pressed);
    if (buffer_->cursor() == pressed) return false;  // Qt puts the cursor there itself
    edit_->setCursorPosition(buffer_->cursor());
    return true;
}

bool Get::keyPress(QKeyEvent* event) {
    if (keyDown_ && !guardedOr(true, [&] { return keyDown_(virtualKey(*event)); })) return true;
    const int key = event->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (spinUp_ || spinDown_)) {
        guarded(key == Qt::Key_Up ? spinUp_ : spinDown_);
        refresh();
        return true;
    }
    if (key == Qt::Key_Escape) return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (changed_ && onChange_ &&
            !guardedOr(false, [&] { return onChange_(enter ? vk::Return : vk::Tab); }))
            return true;  // the handler keeps the focus here
        if (enter) {
            focusNext(edit_, true);
            return true;
        }
        return false;
    }
    if (edit_->isReadOnly()) return false;
    if (!editing_)  // on its way elsewhere (a false when, a refused valid): no edits
        return isPrintable(event->text()) || key == Qt::Key_Backspace || key == Qt::Key_Delete;
    if (event == QKeySequence::Undo || event == QKeySequence::Redo) return true;
    if (event == QKeySequence::Paste || event == QKeySequence::Cut || event == QKeySequence::Copy ||
        event == QKeySequence::SelectAll)
        return false;  // Qt does it; the text check below reads the result
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (edit_->cursorPosition() != buffer_->cursor()) buffer_->setCursor(edit_->cursorPosition());
        if (edit_->hasSelectedText())
            buffer_->blankRange(edit_->selectionStart(),
                                edit_->selectionStart() + int(edit_->selectedText().size()));
        else if (key == Qt::Key_Backspace)
            buffer_->backspace();
        else
            buffer_->deleteAt();
        edited(key == Qt::Key_Backspace ? vk::Back : vk::Delete);
        return true;
    }
    const bool command =
        (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
    if (!command && isPrintable(event->text())) {
        for (const QChar c : event->text()) typed(c);
        return true;
    }
    return false;
}

void Get::typed(QChar c) {
    if (!isWindows1252(c)) return;  // the tables could not hold it
    if (edit_->cursorPosition() != buffer_->cursor()) buffer_->setCursor(edit_->cursorPosition());
    const EditBuffer before = *buffer_;
    const bool changedBefore = changed_;
    const Value valueBefore = bound();
    if (edit_->hasSelectedText())
        buffer_->blankRange(edit_->selectionStart(),
                            edit_->selectionStart() + int(edit_->selectedText().size()));
    if (!buffer_->type(c)) {
        *buffer_ = before;
        show();
        return;
    }
    show();
    changed_ = true;
    assign();
    if (onTextChanged_) guarded(onTextChanged_);
    if (!onChange_ || guardedOr(false, [&] { return onChange_(c.unicode()); })) return;
    // Refused: the previous value comes back and the handler sees it once more.
    *buffer_ = before;
    changed_ = changedBefore;
    if (value_) guarded([&] { value_.set(valueBefore); });
    show();
    guardedOr(false, [&] { return onChange_(0); });
}

void Get::edited(int key) {
    show();
    changed_ = true;
    assign();
    if (onTextChanged_) guarded(onTextChanged_);
    if (onChange_) guardedOr(false, [&] { return onChange_(key); });  // its answer is not used
}

void Get::userTextEdited(const QString& text) {
    if (showing_) return;
    const EditBuffer before = *buffer_;
    if (!buffer_->replace(keepWindows1252(text))) *buffer_ = before;
    show();
    if (buffer_->text() == before.text()) return;
    changed_ = true;
    assign();
    if (onTextChanged_) guarded(onTextChanged_);
}

void Get::focusIn(Qt::FocusReason reason) {
    if (refocusing() == edit_) {
        refocusing() = nullptr;  // back after a refused valid: the edit goes on
        return;
    }
    if (refocusing() || editing_ || validRunning) return;
    if (when_ && !guardedOr(true, when_)) {
        const bool forward = reason != Qt::BacktabFocusReason;
        QTimer::singleShot(0, edit_, [this, forward] {
            if (edit_->hasFocus()) focusNext(edit_, forward);
        });
        return;
    }
    editing_ = true;
    changed_ = false;
    buffer_->start(bound());
    show();
}

void Get::focusOut(Qt::FocusReason reason) {
    if (!editing_ || validRunning) return;
    // The window losing the focus (a box, another window) is not leaving the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    QWidget* target = QApplication::focusWidget();
    const Dialog* dialog = Dialog::of(edit_);
    const bool letGo =
        (refocusing() && refocusing() != edit_) || (dialog && dialog->isClosing()) || focus::isCancel(target);
    if (!letGo) {
        validRunning = true;
        // Only an edited field writes its value back (passing through changes nothing).
        const bool readable = !changed_ || assign();
        bool ok = readable;
        if (!readable)
            MsgBeep();
        else if (valid_)
            ok = guardedOr(false, valid_);
        validRunning = false;
        if (!ok) {
            keepFocus(target, !readable);
            return;
        }
        focus::clearRefused();
    }
    editing_ = false;
    changed_ = false;
    refresh();
    if (!letGo && onLostFocus_) guarded(onLostFocus_);
}

void Get::keepFocus(QWidget* target, bool selectText) {
    focus::noteRefused(target);
    refocusing() = edit_;
    QTimer::singleShot(0, edit_, [this, selectText] {
        if (refocusing() == edit_) {
            edit_->setFocus(Qt::OtherFocusReason);
            if (refocusing() == edit_) refocusing() = nullptr;
        }
        // The whole text selected shows what was refused; typing replaces it.
        if (selectText && edit_->window()->focusWidget() == edit_) edit_->selectAll();
    });
}

}  // namespace kit
