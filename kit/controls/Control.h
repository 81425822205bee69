#pragma once
// The base of the kit's controls: a small object attached to a Qt widget (it is
// the widget's child, so it lives and dies with it) that adds the behaviour the
// program asks of a control: enable, focus, tooltip, font, colours, refresh.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QWidget>

#include <functional>

#include "kit/Form.h"

namespace kit {

class Control : public QObject {
public:
    QWidget* widget() const { return widget_; }
    int id() const;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const;
    virtual void setVisible(bool visible);
    void setFocus();
    bool hasFocus() const;
    void setToolTip(const QString& text);
    void setFont(const QFont& font);
    // Text and background colours; an invalid colour keeps the current one.
    void setColors(const QColor& text, const QColor& background = {});
    // Redisplays the control from its bound value or block (nothing by default).
    virtual void refresh() {}

    // The control object already attached to a widget, or null.
    template <class C>
    static C* attached(QWidget* widget) {
        for (QObject* child : widget->children())
            if (C* control = dynamic_cast<C*>(child)) return control;
        return nullptr;
    }

protected:
    explicit Control(QWidget* widget);

private:
    QWidget* widget_;
};

// Binds a control object to the widget with `id` in `form`, reusing the one
// already attached. W is the Qt class the template must have there.
template <class C, class W>
C& bindControl(Form& form, int id) {
    W* widget = form.widgetAs<W>(id);
    if (C* existing = Control::attached<C>(widget)) return *existing;
    return *new C(widget);
}

// Creates a control of Qt class W in code, placed at `rect` (pixels) on the form.
template <class C, class W>
C& createControl(Form& form, const QRect& rect, int id) {
    auto* widget = new W(form.root());
    widget->setGeometry(rect);
    widget->show();
    form.addControl(id, widget);
    return *new C(widget);
}

}  // namespace kit

namespace kit {

// Where a control keeps its value: read and write through the program's slot.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    static Binding to(T& variable) {
        return {[&variable] { return variable; }, [&variable](const T& v) { variable = v; }};
    }
    explicit operator bool() const { return get && set; }
};

}  // namespace kit
