#pragma once
// The desktop's side of the hand-offs: xdg-open opens a file or an address with the default
// application, and its exit status says whether it could. xdg-open returns as soon as it has
// started the application, so the wait is bounded: an opener still running after it is ended
// and the hand-off counts as failed.
#include <chrono>

#include "kit/services/HandOff.h"

namespace kit {

class DesktopHandOff : public HandOffPresenter {
public:
    explicit DesktopHandOff(std::chrono::milliseconds wait = std::chrono::seconds(10)) : wait_(wait) {}

    bool open(const HandOffRequest& request) override;
    bool hasDefaultApplication(const QString& mimeType) override;

private:
    std::chrono::milliseconds wait_;
};

}  // namespace kit
