#pragma once
// A stand-in for the desktop's "xdg-open", first on PATH while it lives: it writes each argument
// it is given on a line of its own and then runs `then`, a shell line ("exit 0", "exit 3",
// "exec sleep 30"). Made with a null `then`, no opener is on PATH at all (PATH is only an empty
// folder). PATH is put back when it ends.
#include <QFile>
#include <QTemporaryDir>

namespace test_support {

class FakeOpener {
public:
    explicit FakeOpener(const QString& then) : oldPath_(qgetenv("PATH")) {
        if (then.isNull()) {
            qputenv("PATH", dir_.path().toLocal8Bit());
            return;
        }
        QFile script(dir_.path() + QStringLiteral("/xdg-open"));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                         argumentFile().toLocal8Bit() + "'\n" + then.toLocal8Bit() + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", dir_.path().toLocal8Bit() + ':' + oldPath_);
    }
    ~FakeOpener() { qputenv("PATH", oldPath_); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The arguments of every run, in order.
    QStringList arguments() const {
        QFile file(argumentFile());
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();  // after the last line break
        return lines;
    }
    QString folder() const { return dir_.path(); }

private:
    QString argumentFile() const { return dir_.path() + QStringLiteral("/arguments"); }

    QTemporaryDir dir_;
    QByteArray oldPath_;
};

}  // namespace test_support
