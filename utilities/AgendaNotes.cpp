#include "utilities/AgendaNotes.h"

#include <QFile>

#include <array>
#include <cassert>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/MaintenanceMode.h"
#include "kit/services/MessageBox.h"
#include "runtime/Cp1252.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"

namespace utilities {

using runtime::Database;
using runtime::Date;
using runtime::WorkArea;

namespace {

const QString kTitle = QStringLiteral("Agenda");
const QString kFile = QStringLiteral("HNOTAS.DBF");
const QString kAlias = QStringLiteral("QZ_NOTAS");

const std::array<QString, kNotePieces>& pieceFields() {
    static const std::array<QString, kNotePieces> fields = [] {
        std::array<QString, kNotePieces> names;
        for (int i = 0; i < kNotePieces; ++i) names[size_t(i)] = QStringLiteral("TEXTO%1").arg(i + 1);
        return names;
    }();
    return fields;
}

// The notes table open in a work area of its own for one operation. The
// destructor closes it when the operation did not (a failure on the way) and
// selects the work area that was selected before, in every case.
class NotesArea {
public:
    NotesArea(runtime::ShareMode mode, bool readOnly, const QString& noAreaText) {
        // Inside the operation's trap a share refused by another workstation is
        // its runtime error, whose failure text the user sees.
        const int number = Database::useRaisingRefusal(kFile, kAlias, mode, readOnly);
        if (number == 0 || !Database::area(kAlias)) runtime::raiseFailure(noAreaText);
        area_ = Database::area(number);
    }
    ~NotesArea() {
        if (!area_) return;
        try {
            Database::close(kAlias);
        } catch (...) {
            // The failure that brought us here is the one reported.
        }
    }
    NotesArea(const NotesArea&) = delete;
    NotesArea& operator=(const NotesArea&) = delete;

    WorkArea& area() {
        assert(area_);
        return *area_;
    }
    // Closes the table; a failure to close is the operation's failure.
    void close() {
        area_ = nullptr;
        Database::close(kAlias);
    }

private:
    runtime::SelectGuard keepSelection_;  // first: put back after the table is closed
    WorkArea* area_ = nullptr;
};

// The joined text of the current record, trailing blanks removed.
QString joinedText(const WorkArea& area) {
    QString text;
    text.reserve(kNoteLimit);
    for (const QString& field : pieceFields()) text += area.fieldGet(field).text();
    return runtime::trimRight(text);
}

// Whether the current record has any text (cheaper than joining it).
bool hasText(const WorkArea& area) {
    for (const QString& field : pieceFields()) {
        const QString piece = area.fieldGet(field).text();
        for (QChar c : piece)
            if (c != u' ') return true;
    }
    return false;
}

struct DayRecord {
    uint32_t recno = 0;  // 0: the day has no record
    QString text;
};

// The day's note: its first live record in physical order.
DayRecord findDay(WorkArea& area, const Date& day) {
    const QString date = QStringLiteral("FECHA");
    for (area.goTop(); !area.eof(); area.skip()) {
        if (area.deleted() || area.fieldGet(date).date() != day) continue;
        return {area.recNo(), joinedText(area)};
    }
    return {};
}

bool isBlank(const QString& text) {
    for (QChar c : text)
        if (c != u' ') return false;
    return true;
}

bool hasNotesStructure(const std::vector<dbf::FieldDefinition>& found) {
    const std::vector<dbf::FieldDefinition> wanted = datastore::driverStructure(datastore::QZNOTAESTR());
    if (found.size() != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (found[i].name != wanted[i].name || found[i].type != wanted[i].type ||
            found[i].width != wanted[i].width || found[i].decimals != wanted[i].decimals)
            return false;
    }
    return true;
}

void stop(const runtime::FailureValue& failure) {
    kit::MsgStop(datastore::QZERRORMANT(failure), kTitle);
}

}  // namespace

bool QZNOTASPREPARA() {
    const auto failure = datastore::runProtected([] {
        if (!QFile::exists(kFile))
            Database::create(kFile, datastore::driverStructure(datastore::QZNOTAESTR()));
        NotesArea notes(runtime::ShareMode::Shared, true, QStringLiteral("No se puede abrir HNOTAS.DBF."));
        if (!hasNotesStructure(notes.area().structure()))
            runtime::raiseFailure(QStringLiteral("HNOTAS.DBF tiene otra estructura. No se modifica."));
        notes.close();
    });
    if (!failure) return true;
    stop(*failure);
    return false;
}

QString QZNOTALEE(const Date& day) {
    QString text;
    const auto failure = datastore::runProtected([&] {
        NotesArea notes(runtime::ShareMode::Shared, true, QStringLiteral("No se puede leer la agenda."));
        text = findDay(notes.area(), day).text;
        notes.close();
    });
    if (failure) {
        const QString failureText = datastore::QZERRORMANT(*failure);
        if (const auto* error = std::get_if<runtime::RuntimeError>(&*failure))
            runtime::raiseFailure(failureText, *error);
        runtime::raiseFailure(failureText);
    }
    return text;
}

bool QZNOTAGUARDA(const Date& day, const QString& text, const QString& textRead, bool erase) {
    // Tested before anything is opened.
    if (runtime::cp1252Length(text) > kNoteLimit) {
        kit::MsgStop(QStringLiteral("La nota admite hasta 2000 caracteres. No se ha guardado."), kTitle);
        return false;
    }
    const auto failure = datastore::runProtected([&] {
        // The note's edit takes only what the table holds; a text from elsewhere
        // is refused before a record is touched, never stored in part.
        if (runtime::firstNonCp1252(text) >= 0)
            runtime::raiseFailure(QStringLiteral(
                "La nota tiene caracteres que la agenda no puede guardar. No se ha guardado."));
        NotesArea notes(runtime::ShareMode::Exclusive, false,
                        QStringLiteral("Otro puesto usa la agenda. Intente guardar de nuevo."));
        WorkArea& area = notes.area();
        const DayRecord stored = findDay(area, day);
        if (stored.text != textRead)
            runtime::raiseFailure(QStringLiteral(
                "La nota ha cambiado en otro puesto. Cierre y vuelva a abrir el dia antes de guardar."));
        if (erase || isBlank(text)) {
            if (stored.recno != 0) {
                area.goTo(stored.recno);
                area.deleteRecord();
            }
        } else {
            if (stored.recno != 0) {
                area.goTo(stored.recno);
            } else if (!area.append()) {
                runtime::raiseFailure(QStringLiteral("No se pudo crear la nota."));
            }
            area.fieldPut(QStringLiteral("FECHA"), day);
            for (int i = 0; i < kNotePieces; ++i)
                area.fieldPut(
                    pieceFields()[size_t(i)],
                    text.mid(qsizetype(i) * kNotePiece, kNotePiece).leftJustified(kNotePiece, u' '));
        }
        area.commit();
        notes.close();
    });
    if (!failure) return true;
    stop(*failure);
    return false;
}

std::vector<Date> QZNOTASFECHAS() {
    std::vector<Date> days;
    const auto failure = datastore::runProtected([&] {
        NotesArea notes(runtime::ShareMode::Shared, true,
                        QStringLiteral("No se pueden leer las fechas de la agenda."));
        WorkArea& area = notes.area();
        const QString date = QStringLiteral("FECHA");
        for (area.goTop(); !area.eof(); area.skip()) {
            if (area.deleted()) continue;
            const Date day = area.fieldGet(date).date();
            if (!day.isEmpty() && hasText(area)) days.push_back(day);
        }
        notes.close();
    });
    if (!failure) return days;
    stop(*failure);
    return {};
}

}  // namespace utilities
