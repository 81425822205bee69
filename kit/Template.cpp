#include "kit/Template.h"

#include <QBuffer>
#include <QUiLoader>

#include "kit/ResourceLibrary.h"

namespace kit {

namespace {

// Creates the template's top widget as a plain QWidget so that it can sit inside
// the kit's own dialog (or a folder page) instead of opening a window.
class FormLoader : public QUiLoader {
public:
    explicit FormLoader(QWidget* parent) : rootParent_(parent) {
        // Templates are data: never load Designer plugins (code) for unknown classes.
        clearPluginPaths();
    }

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (!rootCreated_ && parent == rootParent_) {
            rootCreated_ = true;
            if (className == QLatin1String("QDialog") || className == QLatin1String("QMainWindow"))
                return QUiLoader::createWidget(QStringLiteral("QWidget"), parent, name);
        }
        return QUiLoader::createWidget(className, parent, name);
    }

private:
    QWidget* rootParent_;
    bool rootCreated_ = false;
};

}  // namespace

runtime::RuntimeError missingTemplateError(const QString& name) {
    return runtime::RuntimeError(
               QStringLiteral("No se encuentra el recurso ") + name + QStringLiteral(" en QZ.DLL."), 0, 0, 0,
               QStringLiteral("QZ.DLL"), name, QStringLiteral("KIT"))
        .raisedHere();
}

runtime::RuntimeError missingControlError(int id, const QString& templateName) {
    return runtime::RuntimeError(QStringLiteral("No se encuentra el control ") + QString::number(id) +
                                     QStringLiteral(" en el recurso ") + templateName + QStringLiteral("."),
                                 0, 0, 0, QStringLiteral("QZ.DLL"), templateName, QStringLiteral("KIT"))
        .raisedHere();
}

int controlId(const QWidget* widget) {
    const QVariant id = widget->property("id");
    return id.isValid() ? id.toInt() : 0;
}

LoadedTemplate loadTemplate(const QString& name, QWidget* parent) {
    QByteArray data = ResourceLibrary::templateData(name);
    if (data.isEmpty()) throw missingTemplateError(name);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FormLoader loader(parent);
    QWidget* root = loader.load(&buffer, parent);
    if (!root) throw missingTemplateError(name);

    LoadedTemplate loaded;
    loaded.root = root;
    loaded.windowTitle = root->windowTitle();
    loaded.size = root->size();
    root->setWindowFlags(Qt::Widget);
    // Index now, before any page template is added under this one.
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const int id = controlId(widget);
        if (id != 0 && !loaded.controls.contains(id)) loaded.controls.insert(id, widget);
    }
    return loaded;
}

}  // namespace kit
