#pragma once
// A form: the widgets of one template (or of a dialog built in code) with its
// controls indexed by numeric ID. Controls are bound by ID inside the form's own
// template only; a missing ID is the kit's runtime error naming the template.
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "kit/Template.h"

namespace kit {

class Form {
public:
    Form() = default;
    Form(QString templateName, const LoadedTemplate& loaded);
    Form(QString name, QWidget* root);
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const QString& name() const { return name_; }
    // The widget holding the form's controls.
    QWidget* root() const { return root_; }
    bool has(int id) const;
    // The widget with this ID; throws the missing-control error naming the template.
    QWidget* widget(int id) const;
    // The widget with this ID as a Qt class; throws when missing or of another kind.
    template <class W>
    W* widgetAs(int id) const {
        W* typed = dynamic_cast<W*>(widget(id));
        if (!typed) throw wrongKind(id);
        return typed;
    }
    // Registers a control created in code under an ID (0 registers nothing).
    void addControl(int id, QWidget* widget);

protected:
    void reset(QString name, QWidget* root);
    void adopt(QString templateName, const LoadedTemplate& loaded);

private:
    runtime::RuntimeError wrongKind(int id) const;

    QString name_;
    QPointer<QWidget> root_;
    QHash<int, QPointer<QWidget>> controls_;
};

}  // namespace kit
