#pragma once
// The desktop's side of the hand-offs: xdg-open opens a file or an address with the default
// application, and its exit status says whether it could. Under a desktop environment xdg-open
// returns as soon as it has started the application; under a bare window manager it runs the
// application in its foreground. So the wait is bounded: an opener still running after it has
// found the application, counts as opened and is left to run on its own.
#include <chrono>

#include "kit/services/HandOff.h"

namespace kit {

class DesktopHandOff : public HandOffPresenter {
public:
    explicit DesktopHandOff(std::chrono::milliseconds wait = std::chrono::seconds(2)) : wait_(wait) {}

    bool open(const HandOffRequest& request) override;
    bool hasDefaultApplication(const QString& mimeType) override;
    // Started and left to run on its own (the mail composer returns when the user has written).
    bool startDetached(const HandOffRequest& request) override;

private:
    std::chrono::milliseconds wait_;
};

}  // namespace kit
