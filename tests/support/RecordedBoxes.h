#pragma once
// Message boxes written down instead of shown, for loops whose boxes cannot be
// told in advance (a fault at every operation): every box is kept as
// "kind|title|text" and answered "Sí" / "Aceptar". No script may be active.
#include <QStringList>

#include <memory>

#include "kit/services/MessageBox.h"

namespace test_support {

class RecordedBoxes : public kit::MessagePresenter {
public:
    RecordedBoxes() : previous_(kit::installMessagePresenter(this)) {}
    ~RecordedBoxes() override { kit::installMessagePresenter(previous_); }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    QStringList shown;

    bool yesNo(const QString& text, const QString& title) override {
        note(kit::BoxKind::YesNo, title, text);
        return true;
    }
    void show(kit::BoxKind kind, const QString& text, const QString& title) override {
        note(kind, title, text);
    }
    std::unique_ptr<kit::WaitWindow> openWait(const QString& text, const QString& title, int) override {
        note(kit::BoxKind::Wait, title, text);
        return std::make_unique<NoWindow>();
    }
    void beep() override {}
    bool errorDialog(const QString& text) override {
        note(kit::BoxKind::Error, QStringLiteral("Error"), text);
        return false;
    }

private:
    struct NoWindow : kit::WaitWindow {
        void showProgress(int) override {}
    };
    void note(kit::BoxKind kind, const QString& title, const QString& text) {
        shown << kit::boxKindName(kind) + QLatin1Char('|') + title + QLatin1Char('|') + text;
    }
    kit::MessagePresenter* previous_;
};

}  // namespace test_support
