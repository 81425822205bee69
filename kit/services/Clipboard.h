#pragma once
// The clipboard as logic uses it: a list of files put on it as the desktop's file managers copy
// them, so that pasting into a browser or a chat attaches the files. While a ClipboardScript is
// installed (tests) every request is recorded and answered from it; otherwise the presenter the
// kit installs at start-up puts the files on the system clipboard.
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace kit {

// Puts the files (absolute paths) on the clipboard; false when the clipboard did not take them.
bool setClipboardFiles(const QStringList& files);

class ClipboardPresenter {
public:
    virtual ~ClipboardPresenter() = default;
    virtual bool setFiles(const QStringList& files) = 0;
};

// Installs the presenter (not owned; null removes it) and answers the previous one.
ClipboardPresenter* installClipboardPresenter(ClipboardPresenter* presenter);

// The recording double: each request takes the next queued answer, or succeeds when none is queued.
class ClipboardScript {
public:
    ClipboardScript();
    ~ClipboardScript();  // reports queued answers that were never asked for
    ClipboardScript(const ClipboardScript&) = delete;
    ClipboardScript& operator=(const ClipboardScript&) = delete;

    ClipboardScript& answer(bool taken);
    // The file lists put on the clipboard, in order.
    const std::vector<QStringList>& requests() const { return requests_; }

    static ClipboardScript* active();
    bool take(const QStringList& files);

private:
    std::deque<bool> answers_;
    std::vector<QStringList> requests_;
    ClipboardScript* previous_ = nullptr;
};

}  // namespace kit
