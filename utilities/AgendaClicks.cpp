#include "utilities/AgendaClicks.h"

#include <QString>

#include "utilities/DialogTrace.h"

namespace utilities {

using runtime::Date;

namespace {

// Clears a flag however the scope ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

Date dayOfHit(std::uint32_t code, const Date& date) {
    const bool onDate = (code & mcht::kCalendar) != 0 && (code & 0xFFFF) == 1;
    return onDate ? date : Date();
}

bool QZAGENDAESDOBLE(const Date& day, const Date& last, qint64 elapsed, int doubleClickTime) {
    return !last.isEmpty() && day == last && elapsed >= 0 && elapsed <= doubleClickTime;
}

void AgendaClickState::buttonDown() {
    lQzDown = true;
    QZDIALOGTRAZA(QStringLiteral("Agenda: mensaje DOWN"));
}

void AgendaClickState::buttonUp(const Release& release, const std::function<Date(const Date&)>& selectDay,
                                const std::function<void()>& action) {
    lQzDown = false;
    // Qt ends the pointer's implicit grab by itself when the button is released.
    if (lQzOpening) return;

    const CalendarHit& hit = release.hit;
    QZDIALOGTRAZA(QStringLiteral("Agenda: hit=%1 x=%2 y=%3 hwnd=%4 dia=%5")
                      .arg(hit.code)
                      .arg(hit.x)
                      .arg(hit.y)
                      .arg(release.handle)
                      .arg(hit.day.toDtos()));
    if (hit.day.isEmpty()) {
        QZDIALOGTRAZA(QStringLiteral("Agenda: UP fuera de dia"));
        dQzLast = Date();
        nQzLast = 0;
        return;
    }

    // The tick count is 32 bits and wraps about every 49.7 days.
    qint64 elapsed = qint64(release.now) - qint64(nQzLast);
    if (elapsed < 0) elapsed += qint64(1) << 32;
    if (hit.day == dQzLast && elapsed < kDuplicateMs) {
        QZDIALOGTRAZA(QStringLiteral("Agenda: UP duplicado ignorado"));
        return;
    }
    const bool isDouble = QZAGENDAESDOBLE(hit.day, dQzLast, elapsed, release.doubleClickTime);
    QZDIALOGTRAZA(QStringLiteral("Agenda: clic dia %1 ms=%2").arg(hit.day.toDtos()).arg(elapsed));
    dQzLast = hit.day;
    nQzLast = release.now;
    if (!isDouble || !action) return;

    // A third click starts a new pair.
    dQzLast = Date();
    nQzLast = release.now;
    FlagScope opening(lQzOpening);
    const Date selected = selectDay ? selectDay(hit.day) : hit.day;
    QZDIALOGTRAZA(QStringLiteral("Agenda: doble clic detectado %1").arg(selected.toDtos()));
    action();
}

}  // namespace utilities
