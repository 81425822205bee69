#pragma once
// The main panel inside the main window: the employers on the left, the
// workers of the selected employer on the right and below them the payslips of
// the selected worker with a total row per year; each list under a coloured
// band and above or below its buttons. Every control sits in a two-letter slot
// so the panel can be laid out again on resize and hidden or shown whole.
#include <QColor>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

#include "shell/PanelLists.h"

namespace kit {
class Button;
class Say;
}  // namespace kit

namespace shell {

// A column of a table list: the field shown, its header and width in pixels.
struct ListColumn {
    ListField field;
    QString header;
    int width = 80;
};

// Builds the panel in MainWindow, installs its resize handler and selects the first employer.
void QZPRINCIPAL();

// The rectangle of a slot for a client area W x H (left, top, width, height);
// unknown codes get a 10 x 10 rectangle at the origin.
QRect QZPRRECT(const QString& slot, int W, int H);
// Registers a control of the panel under its slot; answers the control.
QWidget* QZPRADD(QWidget* control, const QString& slot);
// A title band: white bold text on the colour, filling the slot.
kit::Say* QZPRBANDA(const QString& slot, const QString& text, const QColor& colour, int W, int H);
// A button made by QZBOTON at the slot.
kit::Button& QZPRBTN(const QString& slot, const QString& caption, const QString& bitmap,
                     std::function<void()> action, int W, int H);
// A list over a table's work area with row colours alternating by position.
kit::Browse* QZPRBRW(const QString& table, const QString& slot, const std::vector<ListColumn>& columns,
                     const QColor& even, const QColor& odd, std::function<void()> change, int W, int H);
// The payslip list over PayslipRows.
kit::Browse* QZPRBRWNOM(int W, int H);
// The main window's resize handler: nothing before the panel exists or below 500 x 300.
void QZPRRESIZE(int W, int H);

// The sources of the two table lists (null before the panel is built).
TableListSource* employerListSource();
TableListSource* workerListSource();

}  // namespace shell
