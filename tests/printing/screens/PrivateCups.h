#pragma once
// The private CUPS that scripts/test starts (two cups-pdf queues: "nodira-pdf-1", A4, the default;
// "nodira-pdf-2", Letter), as a test holding its queues sees it: the PDFs the queues make, the
// documents they received and the job titles they logged.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/printing/screens/PreviewTestSupport.h"

namespace printing_tests {

class PrivateCups {
public:
    // The folder of the private CUPS; empty when none runs (scripts/test starts one as root).
    static QString folder() { return qEnvironmentVariable("NODIRA_TEST_CUPS"); }

    PrivateCups() = default;
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;
    ~PrivateCups() {
        if (lock_ >= 0) ::close(lock_);
    }

    // Takes the queues for this test (test programs run side by side: one at a time on the
    // queues) and empties their output folders.
    void take() {
        folder_ = folder();
        ASSERT_FALSE(folder_.isEmpty());
        lock_ = ::open(QFile::encodeName(folder_ + "/tests.lock").constData(), O_CREAT | O_RDWR | O_CLOEXEC,
                       0600);
        ASSERT_GE(lock_, 0);
        ASSERT_EQ(::flock(lock_, LOCK_EX), 0);
        for (const char* queue : {"out-1", "out-2"}) {
            QDir out(folder_ + "/" + queue);
            for (const QString& pdf : out.entryList({"*.pdf"}, QDir::Files)) out.remove(pdf);
        }
    }

    // The PDF queue 1 or 2 made of the next job (waits for CUPS and cups-pdf to finish it); it is
    // renamed out of the way of the next one.
    QString nextPdf(int queue) const {
        QDir out(folder_ + QStringLiteral("/out-%1").arg(queue));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            const QStringList pdfs = out.entryList({"*.pdf"}, QDir::Files, QDir::Time);
            if (!pdfs.isEmpty()) {
                const QString path = out.filePath(pdfs.first());
                if (toolOutput("pdfinfo", {path}).contains("Pages:")) {
                    QFile::rename(path, path + ".read");
                    return path + ".read";
                }
            }
            QThread::msleep(100);
        }
        ADD_FAILURE() << "no PDF came out of queue " << queue;
        return {};
    }

    // The document the queues received last, as CUPS keeps it in its spool. The PDFs cups-pdf
    // makes go through PostScript and Ghostscript, which loses the texts' Unicode mapping, so
    // texts are read from the job's own document.
    QString queuedDocument() const {
        QDir spool(folder_ + "/spool");
        const QStringList jobs = spool.entryList({"d*-001"}, QDir::Files, QDir::Name);
        return jobs.isEmpty() ? QString() : spool.filePath(jobs.last());
    }

    // The job titles the queues logged, in order.
    QStringList loggedTitles() const {
        QFile log(folder_ + "/log/page_log");
        if (!log.open(QIODevice::ReadOnly)) return {};
        QStringList titles;
        for (const QString& line : QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts))
            titles << line.section(' ', 3);
        titles.removeDuplicates();
        return titles;
    }

private:
    QString folder_;
    int lock_ = -1;
};

}  // namespace printing_tests
