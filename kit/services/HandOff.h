#pragma once
// Desktop hand-offs: a file or an address given to the desktop's default application, or a desktop
// program started on its own (the mail composer). While a HandOffScript is installed (tests) every
// hand-off is recorded and answered from it; otherwise the presenter the kit installs at start-up
// hands it to the desktop.
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace kit {

enum class HandOffKind { OpenFile, OpenAddress, StartDetached };

struct HandOffRequest {
    HandOffKind kind;
    QString target;              // a local path, an address, or the program started
    QStringList arguments = {};  // the program's arguments, each passed as it is (no shell)

    bool operator==(const HandOffRequest&) const = default;
};

// Opens a local file with its default application; false when the desktop could not.
bool openLocalFile(const QString& path);
// Opens an address (https://..., mailto:...) with the desktop's handler; false when it could not.
bool openAddress(const QString& address);
// True when the desktop names a default application for the MIME type.
bool hasDefaultApplication(const QString& mimeType);
// Starts a desktop program (found on PATH) with its arguments as a list, detached: it goes on by
// itself and this returns at once. False when it could not be started.
bool startDetached(const QString& program, const QStringList& arguments);

// What hands files and addresses to the desktop (installed by the kit). Without one a hand-off
// is a reported failure and answers false.
class HandOffPresenter {
public:
    virtual ~HandOffPresenter() = default;
    virtual bool open(const HandOffRequest& request) = 0;
    virtual bool hasDefaultApplication(const QString& mimeType) = 0;
    // A StartDetached request.
    virtual bool startDetached(const HandOffRequest& request) = 0;
};

// Installs the presenter (not owned; null removes it) and answers the previous one.
HandOffPresenter* installHandOffPresenter(HandOffPresenter* presenter);

// The recording double for tests: every hand-off is recorded; each takes the next queued answer,
// or succeeds when none is queued. Default applications are those registered with it.
class HandOffScript {
public:
    HandOffScript();
    ~HandOffScript();  // reports queued answers that were never asked for
    HandOffScript(const HandOffScript&) = delete;
    HandOffScript& operator=(const HandOffScript&) = delete;

    HandOffScript& answer(bool opened);
    HandOffScript& registerApplication(const QString& mimeType);
    const std::vector<HandOffRequest>& requests() const { return requests_; }
    // The targets handed off, in order.
    QStringList targets() const;

    static HandOffScript* active();
    bool take(const HandOffRequest& request);
    bool registered(const QString& mimeType) const { return applications_.count(mimeType) > 0; }

private:
    std::deque<bool> answers_;
    std::vector<HandOffRequest> requests_;
    std::set<QString> applications_;
    HandOffScript* previous_ = nullptr;
};

}  // namespace kit
