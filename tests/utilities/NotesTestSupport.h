#pragma once
// A temporary data folder, made the working folder, with the notes table
// prepared, and helpers that write and read its records directly, as another
// program (or a damaged file) would leave them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/Date.h"
#include "utilities/AgendaNotes.h"
#include "utilities/DialogTrace.h"
#include "utilities/ModuleState.h"

namespace notes_tests {

using runtime::Database;
using runtime::Date;

// One record of the notes table as stored.
struct StoredNote {
    Date day;
    QStringList pieces;  // TEXTO1 to TEXTO8 as stored, blanks included
    bool deleted = false;
};

// Every record in physical order, deleted ones included.
inline std::vector<StoredNote> storedNotes() {
    std::vector<StoredNote> notes;
    const bool hidden = Database::deletedHidden();
    Database::setDeletedHidden(false);
    const int before = Database::selected();
    Database::use(QStringLiteral("HNOTAS.DBF"), QStringLiteral("LEER_NOTAS"), runtime::ShareMode::Shared,
                  true);
    runtime::WorkArea& area = Database::require(QStringLiteral("LEER_NOTAS"));
    for (area.goTop(); !area.eof(); area.skip()) {
        StoredNote note{area.fieldGet(QStringLiteral("FECHA")).date(), {}, area.deleted()};
        for (int i = 1; i <= utilities::kNotePieces; ++i)
            note.pieces << area.fieldGet(QStringLiteral("TEXTO%1").arg(i)).text();
        notes.push_back(note);
    }
    Database::close(QStringLiteral("LEER_NOTAS"));
    Database::select(before);
    Database::setDeletedHidden(hidden);
    return notes;
}

// Appends a record straight into the table (text cut into the eight pieces),
// optionally marked deleted.
inline void appendNote(const Date& day, const QString& text, bool deleted = false) {
    Database::use(QStringLiteral("HNOTAS.DBF"), QStringLiteral("ESCRIBIR_NOTAS"),
                  runtime::ShareMode::Exclusive);
    runtime::WorkArea& area = Database::require(QStringLiteral("ESCRIBIR_NOTAS"));
    EXPECT_TRUE(area.append());
    area.fieldPut(QStringLiteral("FECHA"), day);
    for (int i = 0; i < utilities::kNotePieces; ++i)
        area.fieldPut(QStringLiteral("TEXTO%1").arg(i + 1),
                      text.mid(qsizetype(i) * utilities::kNotePiece, utilities::kNotePiece)
                          .leftJustified(utilities::kNotePiece, u' '));
    if (deleted) area.deleteRecord();
    area.commit();
    Database::close(QStringLiteral("ESCRIBIR_NOTAS"));
}

inline QByteArray fileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of the dialogs' trace without their date and time.
inline QStringList traceTexts() {
    QStringList texts;
    const QString all = QString::fromUtf8(fileBytes(QString::fromLatin1(utilities::kDialogTraceFile)));
    for (const QString& line : all.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        texts << line.mid(20);  // "dd-mm-yyyy hh:mm:ss "
    return texts;
}

// The working folder becomes a fresh temporary folder with the notes table
// prepared; deleted records are hidden, as the program runs.
class NotesFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        Database::setDeletedHidden(true);
        utilities::resetModuleState();
        ASSERT_TRUE(utilities::QZNOTASPREPARA());
    }
    void TearDown() override {
        runtime::Clock::reset();
        utilities::resetModuleState();
        Database::closeAll();
        QDir::setCurrent(previous_);
    }

    QTemporaryDir dir_;
    QString previous_;
};

}  // namespace notes_tests
