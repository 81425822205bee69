#include "kit/Form.h"

namespace kit {

Form::Form(QString templateName, const LoadedTemplate& loaded)
    : name_(std::move(templateName)), root_(loaded.root), controls_(loaded.controls) {}

Form::Form(QString name, QWidget* root) : name_(std::move(name)), root_(root) {}

void Form::reset(QString name, QWidget* root) {
    name_ = std::move(name);
    root_ = root;
    controls_.clear();
}

void Form::adopt(QString templateName, const LoadedTemplate& loaded) {
    name_ = std::move(templateName);
    root_ = loaded.root;
    controls_ = loaded.controls;
}

bool Form::has(int id) const {
    const auto it = controls_.constFind(id);
    // The entry stays after its widget is destroyed, when the QPointer reads null, so finding the
    // key is not enough.
    return it != controls_.constEnd() && !it->isNull();
}

QWidget* Form::widget(int id) const {
    if (!has(id)) throw missingControlError(id, name_);
    return controls_.value(id);
}

void Form::addControl(int id, QWidget* widget) {
    if (id == 0 || !widget) return;
    widget->setProperty("id", id);
    controls_.insert(id, widget);
}

runtime::RuntimeError Form::wrongKind(int id) const {
    return runtime::RuntimeError(QStringLiteral("El control ") + QString::number(id) +
                                     QStringLiteral(" del recurso ") + name_ +
                                     QStringLiteral(" no es de la clase esperada."),
                                 0, 0, 0, QStringLiteral("QZ.DLL"), name_, QStringLiteral("KIT"))
        .raisedHere();
}

}  // namespace kit
