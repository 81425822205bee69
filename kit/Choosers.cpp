/*
 * Asks the user for a folder or file with Qt's dialogs, or takes the answer from a script. Each
 * Choose function first looks for an active ChooserScript and, if there is one, hands it the
 * request and opens no dialog. Otherwise it sets up a QFileDialog and passes it to runDialog(). An
 * empty optional means that nothing was chosen.
 */
#include "kit/Choosers.h"

#include "kit/Application.h"
#include "kit/MessageScript.h"

#include <QDebug>
#include <QFileDialog>

namespace kit {
namespace {

// The innermost living script, not owned; null means real dialogs are shown.
ChooserScript* activeScript = nullptr;

std::optional<QString> runDialog(QFileDialog& dialog) {
    // Qt's own dialog is used instead of the desktop's, so the translation installed by
    // Application applies to it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.first();
}

}  // namespace

// Turns description and pattern pairs into Qt's form: "Images|*.jpg;*.png|All|*.*" gives "Images
// (*.jpg *.png)" and "All (*.*)".
QStringList qtNameFilters(const QString& windowsFilter) {
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps by pairs; a last part without a partner is left out, so a closing bar does no harm.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.isEmpty() && patterns.isEmpty()) continue;
        const QString bracketed = QStringLiteral("(") + patterns + QStringLiteral(")");
        // A description that already ends with the same bracketed patterns is kept as it is: "Text
        // (*.txt)" does not get them twice.
        filters << (description.endsWith(bracketed) ? description
                                                    : description + QLatin1Char(' ') + bracketed);
    }
    return filters;
}

std::optional<QString> ChooseFolder(const QString& title, const QString& startFolder) {
    if (ChooserScript* script = ChooserScript::active())
        return script->take({ChooserKind::Folder, title, {}, startFolder, {}});
    QFileDialog dialog(dialogParent(), title, startFolder);
    dialog.setObjectName(QStringLiteral("kitFolderChooser"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return runDialog(dialog);
}

std::optional<QString> ChooseOpenFile(const QString& title, const QString& windowsFilter,
                                      const QString& startFolder) {
    if (ChooserScript* script = ChooserScript::active())
        return script->take({ChooserKind::OpenFile, title, windowsFilter, startFolder, {}});
    QFileDialog dialog(dialogParent(), title, startFolder);
    dialog.setObjectName(QStringLiteral("kitOpenChooser"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(qtNameFilters(windowsFilter));
    return runDialog(dialog);
}

std::optional<QString> ChooseSaveFile(const QString& title, const QString& windowsFilter,
                                      const QString& startFolder, const QString& proposedName) {
    if (ChooserScript* script = ChooserScript::active())
        return script->take({ChooserKind::SaveFile, title, windowsFilter, startFolder, proposedName});
    QFileDialog dialog(dialogParent(), title, startFolder);
    dialog.setObjectName(QStringLiteral("kitSaveChooser"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(qtNameFilters(windowsFilter));
    if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
    return runDialog(dialog);
}

// Scripts nest: each remembers the one it covers and puts it back when destroyed, so they must end
// in the reverse order of their creation.
ChooserScript::ChooserScript() : previous_(activeScript) {
    activeScript = this;
}

ChooserScript::~ChooserScript() {
    // Unused answers count as a failure, since a chooser that was expected did not appear.
    if (!answers_.empty()) fail(QStringLiteral("%1 chooser answer(s) never asked for").arg(answers_.size()));
    activeScript = previous_;
}

ChooserScript& ChooserScript::answer(std::optional<QString> chosen) {
    answers_.push_back(std::move(chosen));
    return *this;
}

ChooserScript* ChooserScript::active() {
    return activeScript;
}

std::optional<QString> ChooserScript::take(ChooserRequest request) {
    // The request is recorded before the answer is looked up, so an unexpected chooser is listed
    // too.
    requests_.push_back(request);
    if (answers_.empty()) {
        fail(QStringLiteral("unexpected chooser: ") + request.title);
        // An unexpected chooser behaves as if cancelled, and the calling code can go on.
        return std::nullopt;
    }
    // An empty answer stands for a cancelled dialog. It is used up like the others, so answers
    // keep to the order of the choosers.
    const bool cancelled = !answers_.front().has_value();
    const QString chosen = answers_.front().value_or(QString());
    answers_.pop_front();
    if (cancelled) return std::nullopt;
    return chosen;
}

// Kept in this script's own list and also passed to MessageScript, which matters for a failure
// found in the destructor, when the list is about to go.
void ChooserScript::fail(const QString& message) {
    failures_.append(message);
    MessageScript::reportFailure(QStringLiteral("ChooserScript: ") + message);
}

}  // namespace kit
