#pragma once
// The program's main window: caption, background colour, geometry and a close query.
#include <QMainWindow>
#include <functional>

namespace kit {

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(const QString& caption);

    // The close query: called for every close path; false keeps the window open.
    void setValid(std::function<bool()> valid) { valid_ = std::move(valid); }
    void clearValid() { valid_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> valid_;
};

} // namespace kit
