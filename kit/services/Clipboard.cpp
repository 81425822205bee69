#include "kit/services/Clipboard.h"

#include "kit/services/MessageScript.h"

namespace kit {
namespace {

ClipboardScript* activeScript = nullptr;
ClipboardPresenter* installedPresenter = nullptr;

}  // namespace

bool setClipboardFiles(const QStringList& files) {
    if (ClipboardScript* script = ClipboardScript::active()) return script->take(files);
    if (installedPresenter) return installedPresenter->setFiles(files);
    MessageScript::reportFailure(QStringLiteral("no clipboard for ") + files.join(QLatin1Char(' ')));
    return false;
}

ClipboardPresenter* installClipboardPresenter(ClipboardPresenter* presenter) {
    ClipboardPresenter* previous = installedPresenter;
    installedPresenter = presenter;
    return previous;
}

ClipboardScript::ClipboardScript() : previous_(activeScript) {
    activeScript = this;
}

ClipboardScript::~ClipboardScript() {
    if (!answers_.empty())
        MessageScript::reportFailure(
            QStringLiteral("ClipboardScript: %1 answer(s) never asked for").arg(answers_.size()));
    activeScript = previous_;
}

ClipboardScript& ClipboardScript::answer(bool taken) {
    answers_.push_back(taken);
    return *this;
}

ClipboardScript* ClipboardScript::active() {
    return activeScript;
}

bool ClipboardScript::take(const QStringList& files) {
    requests_.push_back(files);
    if (answers_.empty()) return true;
    const bool taken = answers_.front();
    answers_.pop_front();
    return taken;
}

}  // namespace kit
