#include "kit/services/Choosers.h"

#include "kit/services/MessageScript.h"

namespace kit {
namespace {

ChooserScript* activeScript = nullptr;
ChooserPresenter* installedPresenter = nullptr;

std::optional<QString> choose(const ChooserRequest& request) {
    if (ChooserScript* script = ChooserScript::active()) return script->take(request);
    if (installedPresenter) return installedPresenter->choose(request);
    MessageScript::reportFailure(QStringLiteral("no screen for the chooser: ") + request.title);
    return std::nullopt;
}

}  // namespace

QStringList qtNameFilters(const QString& windowsFilter) {
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.isEmpty() && patterns.isEmpty()) continue;
        const QString bracketed = QStringLiteral("(") + patterns + QStringLiteral(")");
        filters << (description.endsWith(bracketed) ? description
                                                    : description + QLatin1Char(' ') + bracketed);
    }
    return filters;
}

ChooserPresenter* installChooserPresenter(ChooserPresenter* presenter) {
    ChooserPresenter* previous = installedPresenter;
    installedPresenter = presenter;
    return previous;
}

std::optional<QString> ChooseFolder(const QString& title, const QString& startFolder) {
    return choose({ChooserKind::Folder, title, {}, startFolder, {}});
}

std::optional<QString> ChooseOpenFile(const QString& title, const QString& windowsFilter,
                                      const QString& startFolder) {
    return choose({ChooserKind::OpenFile, title, windowsFilter, startFolder, {}});
}

std::optional<QString> ChooseSaveFile(const QString& title, const QString& windowsFilter,
                                      const QString& startFolder, const QString& proposedName) {
    return choose({ChooserKind::SaveFile, title, windowsFilter, startFolder, proposedName});
}

ChooserScript::ChooserScript() : previous_(activeScript) {
    activeScript = this;
}

ChooserScript::~ChooserScript() {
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
    requests_.push_back(request);
    if (answers_.empty()) {
        fail(QStringLiteral("unexpected chooser: ") + request.title);
        return std::nullopt;
    }
    const bool cancelled = !answers_.front().has_value();
    const QString chosen = answers_.front().value_or(QString());
    answers_.pop_front();
    if (cancelled) return std::nullopt;
    return chosen;
}

void ChooserScript::fail(const QString& message) {
    failures_.append(message);
    MessageScript::reportFailure(QStringLiteral("ChooserScript: ") + message);
}

}  // namespace kit
