// The desktop's side of the hand-offs: xdg-open run with its arguments as a list, its exit
// status read, a wait that ends; and the hand-off functions reaching it when no script is in.
#include "kit/DesktopHandOff.h"
#include "tests/support/FakeOpener.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using kit::HandOffKind;
using test_support::FakeOpener;

namespace {

const std::chrono::milliseconds kShortWait(300);

}  // namespace

TEST(DesktopHandOff, TheOpenersExitStatusIsTheAnswer) {
    struct Case {
        const char* name;
        QString then;  // null: no opener on PATH
        bool opened;
    };
    const Case cases[] = {
        {"opened", QStringLiteral("exit 0"), true},
        {"no application for the file", QStringLiteral("exit 3"), false},
        // The application runs in the opener's foreground (a bare window manager): it was opened.
        {"still running after the wait", QStringLiteral("exec sleep 3"), true},
        {"no opener at all", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpener opener(c.then);
        kit::DesktopHandOff desktop(kShortWait);
        const QString page = opener.folder() + QStringLiteral("/ayuda/index.html");
        EXPECT_EQ(desktop.open({HandOffKind::OpenFile, page}), c.opened);
        if (!c.then.isNull()) {
            EXPECT_EQ(opener.arguments(), QStringList{page});
        }
    }
}

TEST(DesktopHandOff, TheTargetReachesTheOpenerAsOneArgumentThatNoShellReads) {
    FakeOpener opener(QStringLiteral("exit 0"));
    kit::DesktopHandOff desktop(kShortWait);
    const QString odd = opener.folder() + QStringLiteral("/Recibo de 05-2026 $(touch hecho); echo x.pdf");
    EXPECT_TRUE(desktop.open({HandOffKind::OpenFile, odd}));
    // A relative path is given whole, so it never reads as an option.
    const QString old = QDir::currentPath();
    QDir::setCurrent(opener.folder());
    EXPECT_TRUE(desktop.open({HandOffKind::OpenFile, QStringLiteral("-x.pdf")}));
    QDir::setCurrent(old);
    EXPECT_TRUE(desktop.open(
        {HandOffKind::OpenAddress, QStringLiteral("mailto:ana@example.com?subject=Recibo mayo")}));
    EXPECT_FALSE(desktop.open({HandOffKind::OpenAddress, QStringLiteral("sin esquema")}));
    EXPECT_EQ(opener.arguments(),
              (QStringList{odd, QDir(opener.folder()).absoluteFilePath(QStringLiteral("-x.pdf")),
                           QStringLiteral("mailto:ana@example.com?subject=Recibo%20mayo")}));
    EXPECT_FALSE(QFile::exists(opener.folder() + QStringLiteral("/hecho")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("hecho")));
}

TEST(DesktopHandOff, TheKitsHandOffsReachTheDesktopWhenNoScriptIsIn) {
    FakeOpener opener(QStringLiteral("exit 3"));
    EXPECT_FALSE(kit::openLocalFile(opener.folder() + QStringLiteral("/ayuda/index.html")));
    EXPECT_EQ(opener.arguments().size(), 1);
}
