#pragma once
// The table view of the panel's lists: Qt's view with black column dividers
// drawn down to the bottom of the list, below the last row too.
#include <QTableView>

namespace shell {

class PanelView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace shell
