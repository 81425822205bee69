#include "kit/services/HandOff.h"

#include "kit/services/MessageScript.h"

namespace kit {
namespace {

HandOffScript* activeScript = nullptr;
HandOffPresenter* installedPresenter = nullptr;

bool handOff(const HandOffRequest& request) {
    if (HandOffScript* script = HandOffScript::active()) return script->take(request);
    if (installedPresenter)
        return request.kind == HandOffKind::StartDetached ? installedPresenter->startDetached(request)
                                                          : installedPresenter->open(request);
    MessageScript::reportFailure(QStringLiteral("no desktop for the hand-off of ") + request.target);
    return false;
}

}  // namespace

bool openLocalFile(const QString& path) {
    return handOff({HandOffKind::OpenFile, path, {}});
}

bool openAddress(const QString& address) {
    return handOff({HandOffKind::OpenAddress, address, {}});
}

bool startDetached(const QString& program, const QStringList& arguments) {
    return handOff({HandOffKind::StartDetached, program, arguments});
}

bool hasDefaultApplication(const QString& mimeType) {
    if (HandOffScript* script = HandOffScript::active()) return script->registered(mimeType);
    return installedPresenter && installedPresenter->hasDefaultApplication(mimeType);
}

HandOffPresenter* installHandOffPresenter(HandOffPresenter* presenter) {
    HandOffPresenter* previous = installedPresenter;
    installedPresenter = presenter;
    return previous;
}

HandOffScript::HandOffScript() : previous_(activeScript) {
    activeScript = this;
}

HandOffScript::~HandOffScript() {
    if (!answers_.empty())
        MessageScript::reportFailure(
            QStringLiteral("HandOffScript: %1 answer(s) never asked for").arg(answers_.size()));
    activeScript = previous_;
}

HandOffScript& HandOffScript::answer(bool opened) {
    answers_.push_back(opened);
    return *this;
}

HandOffScript& HandOffScript::registerApplication(const QString& mimeType) {
    applications_.insert(mimeType);
    return *this;
}

QStringList HandOffScript::targets() const {
    QStringList out;
    for (const HandOffRequest& r : requests_) out << r.target;
    return out;
}

HandOffScript* HandOffScript::active() {
    return activeScript;
}

bool HandOffScript::take(const HandOffRequest& request) {
    requests_.push_back(request);
    if (answers_.empty()) return true;
    const bool opened = answers_.front();
    answers_.pop_front();
    return opened;
}

}  // namespace kit
