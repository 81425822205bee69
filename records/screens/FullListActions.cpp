// What the full-window lists do once open: redisplay, record count, order
// changes, the incremental search and the rate tables' new, edit and delete.
#include <QLabel>
#include <QTableView>

#include "kit/Browse.h"
#include "kit/controls/Get.h"
#include "records/Deletion.h"
#include "records/screens/FullList.h"
#include "records/screens/FullListSource.h"
#include "records/screens/RecordForm.h"
#include "records/screens/TableLook.h"
#include "runtime/Database.h"

namespace records {

using runtime::Database;

void FullList::redisplay() {
    runtime::WorkArea& area = Database::require(definition_.table);
    const uint32_t record = area.eof() ? 0 : area.recNo();
    source_->reload();
    browse_->refresh();
    const int row = record ? source_->rowOfRecord(record) : -1;
    browse_->goToRow(row >= 0 ? row : 0, false);
}

void FullList::showRecordCount() {
    if (count_) count_->setText(recordCountText(source_->rowCount()));
}

void FullList::standOnSelection() {
    const int row = browse_->currentRow();
    if (row >= 0) source_->goTo(row);
}

void FullList::QZORDEN(int column) {
    if (column < 0 || column >= int(definition_.columns.size())) return;
    const FullListColumn& chosen = definition_.columns[size_t(column)];
    if (chosen.tag.isEmpty()) return;
    runtime::WorkArea& area = Database::require(definition_.table);
    area.setOrder(chosen.tag);
    area.goTop();
    if (caption_) caption_->setText(chosen.caption);
    redisplay();
}

void FullList::QZBUSCATECLA() {
    if (!search_) return;
    runtime::WorkArea& area = Database::require(definition_.table);
    seekSearchKey(area, searchKey(search_->text()));
    // The order is the same, so the rows are too unless the table changed meanwhile: the rows
    // are walked again only when the record found is not among them (a walk of every record
    // would cost more than a keystroke may take); the cells on screen are read again.
    const int row = area.eof() ? -1 : source_->rowOfRecord(area.recNo());
    if (row < 0) {
        redisplay();
        return;
    }
    source_->forgetCells();
    browse_->goToRow(row, false);
    browse_->view()->viewport()->update();
    if (QTableView* frozen = browse_->frozenView()) frozen->viewport()->update();
}

void FullList::newRateTable() {
    afterForm([this] { QZFICHA(definition_.table, true, QZCFG(definition_.table).newTitle); });
}

void FullList::editRateTable() {
    standOnSelection();
    afterForm([this] { QZFICHA(definition_.table, false, QZCFG(definition_.table).editTitle); });
}

void FullList::afterForm(const std::function<void()>& form) {
    // Whatever the form did, saved, cancelled or failed, the list shows the table as it is now.
    const auto again = [this] {
        redisplay();
        showRecordCount();
        browse_->setFocus();
    };
    try {
        form();
    } catch (...) {
        again();
        throw;
    }
    again();
}

void FullList::deleteRateTable() {
    standOnSelection();
    QZBORRA(definition_.table);
    Database::require(definition_.table).goTop();
    redisplay();
    showRecordCount();
    browse_->setFocus();
}

}  // namespace records
