#pragma once
// The program's main window: caption, menu bar, background colour, geometry given as an outer
// rectangle, an initialisation handler that runs before the first show, a resize handler, a
// close query (validation) that can be set and removed, a key handler, enable/disable.
// activate() shows the window and runs the message loop until the window is closed or
// destroyed, even while other top-level windows stay open.
#include <QColor>
#include <QMainWindow>
#include <QRect>

#include <functional>

namespace kit {

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(const QString& caption);
    ~MainWindow() override;

    // The main window of the run (the one most recently made), null when none.
    static MainWindow* current();

    // Centred on a screen of the given size, two thirds of its width and height.
    static QRect defaultOuterRect(QSize screen);
    // Places the window's outer rectangle (frame included) in screen pixels.
    void setOuterRect(const QRect& outer);
    QRect outerRect() const { return outer_; }

    void setBackground(const QColor& colour);

    // Runs inside activate() before the first show; dialogs opened here come first.
    void setOnInit(std::function<void()> init) { onInit_ = std::move(init); }
    // Called with the client area's width and height once at activation and on every resize.
    void setOnResize(std::function<void(int, int)> resize) { onResize_ = std::move(resize); }

    // The close query: called for every close path; false keeps the window open.
    void setValid(std::function<bool()> valid) { valid_ = std::move(valid); }
    void clearValid() { valid_ = nullptr; }
    bool hasValid() const { return static_cast<bool>(valid_); }
    // Asks the close query (true when there is none); a query already being asked answers false.
    bool queryClose();

    // Key handler for keys pressed in the window that no control used; gets the virtual-key
    // number and answers true when it used the key. Empty removes it.
    void setKeyHandler(std::function<bool(int)> handler) { onKey_ = std::move(handler); }

    // The area below the menu bar where the program places its controls.
    QWidget* client() const;

    // Runs the initialisation handler, the resize handler, shows the window in normal size and
    // runs the message loop until the window is closed; answers the loop's exit code. Closing
    // the window ends every loop of the thread (QCoreApplication::exit), so dialogs and previews
    // still open end with it; a window closed during the initialisation handler is never shown.
    int activate();
    // Closes without asking (the fatal close of maintenance mode); ends the loop.
    void closeWithoutQuestion();
    // The desktop ends the session: asks the close query when it may ask. Agreeing closes the
    // window (from the loop, just after); answers whether the program agrees to end.
    bool agreeToSessionEnd(bool mayAsk);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void endLoop();
    void fitFrameToOuterRect();
    void callResize();

    std::function<void()> onInit_;
    std::function<void(int, int)> onResize_;
    std::function<bool()> valid_;
    std::function<bool(int)> onKey_;
    QRect outer_;
    QSize lastClientSize_;
    bool asking_ = false;
    bool closing_ = false;       // closing without the question
    bool looping_ = false;       // activate()'s loop is running
    bool initialising_ = false;  // activate() is running the initialisation handler
    bool ended_ = false;         // closed or destroyed since activate() began
    bool framed_ = false;
};

}  // namespace kit
