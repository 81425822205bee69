#pragma once
// Dialog templates of the resource library: Qt Designer .ui files stored as
// ":/qz/templates/NAME.ui". Every control a program binds carries an integer
// dynamic property "id"; binding looks the number up inside one template only
// (the pages of a tabbed template are templates of their own).
//
// A template places for each kit control the Qt class it binds to:
//   say QLabel · get QLineEdit · multi-line get QPlainTextEdit · button QPushButton
//   (or QToolButton) · check box QCheckBox · radio QRadioButton · combo QComboBox
//   group box QGroupBox · folder QTabWidget · browse QTableView (not QTableWidget)
//   month calendar QCalendarWidget
// Adding a template to the library is adding its .ui file to resources/templates/.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "runtime/RuntimeError.h"

namespace kit {

// The runtime errors the kit raises for a template or control ID it cannot find.
runtime::RuntimeError missingTemplateError(const QString& name);
runtime::RuntimeError missingControlError(int id, const QString& templateName);

// A template's widgets as loaded, with its controls indexed by ID.
struct LoadedTemplate {
    QWidget* root = nullptr;  // the form's top widget (a plain QWidget)
    QString windowTitle;      // the title written in the template
    QSize size;               // the template's own size
    QHash<int, QPointer<QWidget>> controls;
};

// Loads template `name` as a child of `parent` (never a window of its own).
// Throws the missing-template error when the library lacks it.
LoadedTemplate loadTemplate(const QString& name, QWidget* parent);

// The ID of a widget (its "id" property), 0 when it has none.
int controlId(const QWidget* widget);

}  // namespace kit
