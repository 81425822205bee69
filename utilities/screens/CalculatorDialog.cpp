#include "utilities/screens/CalculatorDialog.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QTableView>

#include <functional>

#include "kit/Browse.h"
#include "kit/Dialog.h"
#include "kit/DialogUnits.h"
#include "kit/Fonts.h"
#include "kit/controls/Button.h"
#include "kit/controls/Say.h"
#include "kit/services/MessageBox.h"
#include "runtime/RuntimeError.h"
#include "utilities/CalculatorSession.h"
#include "utilities/ModuleState.h"
#include "utilities/screens/CalendarWindow.h"
#include "utilities/screens/CheckDigitDialog.h"

namespace utilities {

using runtime::Decimal;

namespace {

constexpr int kFirstDigit = 100, kDecimalPoint = 110, kSign = 111, kSubtract = 401, kAdd = 402,
              kMultiply = 403, kDivide = 404, kEquals = 405, kClearAll = 425, kDeleteDigit = 426,
              kClose = 500, kOtherCalculations = 117, kCalendar = 118, kEntryDisplay = 211,
              kResultDisplay = 200, kRoll = 212;

const QColor kEqualsRow(200, 255, 125);
const QColor kOtherRow(255, 255, 200);

// The paper roll as the list shows it: value and mark, one row per line.
class RollSource : public kit::BrowseSource {
public:
    explicit RollSource(const std::vector<RollLine>& roll) : roll_(roll) {}
    int rowCount() const override { return int(roll_.size()); }
    QString cell(int row, int column) const override {
        const RollLine& line = roll_.at(size_t(row));
        return column == 0 ? line.value : line.mark;
    }

private:
    const std::vector<RollLine>& roll_;
};

// The dialog's controls over one opening's session.
class CalculatorScreen {
public:
    CalculatorScreen(kit::Dialog& dialog, QzTCalc& calculator, RollSource& roll)
        : dialog_(dialog), session_(calculator) {
        dialog_.setWindowTitle(QStringLiteral(" Calculadora"));
        dialog_.setIconName(QStringLiteral("CALCULADORA"));
        dialog_.setDialogFont(kit::fontByPixels(QStringLiteral("MS Sans Serif"), 10));
        bindButtons();
        bindDisplays(roll);
        show();
    }

    // Runs one key of the calculator, then shows its outcome with the focus on "=".
    void press(const std::function<void(CalculatorSession&)>& action) {
        action(session_);
        show();
        equals_->setFocus();
        kit::processPendingEvents();
    }

    void focusEquals() { equals_->setFocus(); }

private:
    kit::Button& key(int id, const QString& mark, const QString& message,
                     const std::function<void(CalculatorSession&)>& action) {
        kit::Button& button = kit::Button::of(dialog_, id);
        button.setCargo(mark).onClick([this, action] { press(action); });
        if (!message.isEmpty()) button.button()->setStatusTip(message);
        return button;
    }

    void bindButtons() {
        for (int digit = 0; digit <= 9; ++digit)
            key(kFirstDigit + digit, QString::number(digit), {},
                [digit](CalculatorSession& s) { s.digit(digit); });
        point_ = &key(kDecimalPoint, QStringLiteral("."), {}, [](CalculatorSession& s) { s.decimalPoint(); });
        key(kSign, QStringLiteral(" "), {}, [](CalculatorSession& s) { s.changeSign(); });
        key(kSubtract, QStringLiteral("-"), QStringLiteral("Resta"),
            [](CalculatorSession& s) { s.subtract(); });
        key(kAdd, QStringLiteral("+"), QStringLiteral("Suma"), [](CalculatorSession& s) { s.add(); });
        key(kMultiply, QStringLiteral("*"), QStringLiteral("Multiplica"),
            [](CalculatorSession& s) { s.multiply(); });
        key(kDivide, QStringLiteral("/"), QStringLiteral("Divide"), [](CalculatorSession& s) { s.divide(); });
        equals_ = &key(kEquals, QStringLiteral("="), QStringLiteral("Calcula resultado"),
                       [](CalculatorSession& s) { s.result(); });
        key(kClearAll, QStringLiteral("R"), QStringLiteral(u"Borra todos los cálculos"),
            [](CalculatorSession& s) { s.clearAll(); });
        key(kDeleteDigit, QString(), QStringLiteral(u"Borra último dígito"),
            [](CalculatorSession& s) { s.deleteLastDigit(); });

        kit::Dialog* dialog = &dialog_;
        kit::Button::of(dialog_, kClose)
            .setBitmap(QStringLiteral("SALIR"))
            .setCaption(QStringLiteral("     Salir"))
            .setCancel(true)
            .setCursorName(QStringLiteral("Hand"))
            .setCargo(QStringLiteral("S"))
            .onClick([dialog] { dialog->end(false); });
        kit::Button& other = kit::Button::of(dialog_, kOtherCalculations);
        other.setBitmap(QStringLiteral("LEVELC"), QStringLiteral("LEVELR"))
            .setCursorName(QStringLiteral("Hand"))
            .onClick([dialog] { QZCALCOTROSCAL(dialog); });
        other.setToolTip(QStringLiteral(u"Cálculo del NIF,NAF,CCC y dias entre dos fechas"));
        kit::Button& calendar = kit::Button::of(dialog_, kCalendar);
        calendar.setBitmap(QStringLiteral("LEVELV"), QStringLiteral("LEVELA"))
            .setCursorName(QStringLiteral("Hand"))
            .onClick([] { QZCALCCALENDARIO(); });
        calendar.setToolTip(QStringLiteral(" QzCalcCalendario "));
    }

    void bindDisplays(RollSource& roll) {
        const QFont display = kit::fontByPixels(QStringLiteral("Arial"), 20);
        entry_ = &kit::Say::of(dialog_, kEntryDisplay);
        entry_->setColors(Qt::black, kOtherRow);
        entry_->setFont(display);
        result_ = &kit::Say::of(dialog_, kResultDisplay);
        result_->setColors(QColor(50, 250, 50), Qt::black);
        result_->setFont(display);

        const QFont rollFont = kit::fontByPixels(QStringLiteral("MS Sans Serif"), 14);
        const int charWidth = kit::DialogUnits(rollFont).charWidth();
        roll_ = &kit::Browse::of(dialog_, kRoll, roll);
        roll_->view()->setFont(rollFont);
        roll_->setRowHeight(QFontMetrics(rollFont).height() + 4);
        roll_->setColumns(
            {{QStringLiteral("valor"), int(17 * 1.25 * charWidth), Qt::AlignRight | Qt::AlignVCenter},
             {QStringLiteral(" "), int(3 * 1.25 * charWidth), Qt::AlignLeft | Qt::AlignVCenter}});
        const std::vector<RollLine>& lines = session_.calculator().aRolloCalc;
        roll_->setRowColors([&lines](int row) {
            const bool result = lines.at(size_t(row)).mark == u'=';
            return kit::RowColors{Qt::black, result ? kEqualsRow : kOtherRow};
        });
        // The roll's current row keeps its colours unless the list has the focus.
        roll_->setCurrentRowColors({Qt::white, QColor(0, 120, 215)}, {});
    }

    void show() {
        entry_->setText(session_.entryDisplay());
        result_->setText(session_.resultDisplay());
        roll_->refresh();
        roll_->goToRow(session_.rollRow() - 1, false);
        point_->setEnabled(session_.decimalPointEnabled());
    }

    kit::Dialog& dialog_;
    CalculatorSession session_;
    kit::Button* point_ = nullptr;
    kit::Button* equals_ = nullptr;
    kit::Say* entry_ = nullptr;
    kit::Say* result_ = nullptr;
    kit::Browse* roll_ = nullptr;
};

}  // namespace

Decimal QZCALCULADORAORIGINAL() {
    ModuleState& state = moduleState();
    if (!state.CalculatorInstance) state.CalculatorInstance.emplace();
    return calculadora(*state.CalculatorInstance, kit::dialogParent(), kOutputPicture);
}

Decimal calculadora(QzTCalc& calculator, QWidget* parent, const std::optional<QString>& picture, bool clear) {
    if (picture) calculator.cPatronSalida = *picture;
    RollSource roll(calculator.aRolloCalc);  // outlives the dialog's list
    kit::DialogPtr dialog;
    try {
        dialog = kit::Dialog::fromTemplate(QStringLiteral("CALCULADORA"), parent);
    } catch (const runtime::RuntimeError& error) {
        kit::MsgStop(error.description, kCalculatorTitle);
        return calculator.nResult();
    }
    CalculatorScreen screen(*dialog, calculator, roll);
    kit::Dialog* d = dialog.get();
    d->onKeyDown([d](int virtualKey) { return TCalc_Teclas(virtualKey, *d); });
    d->onInit([&screen, clear] {
        if (clear)
            screen.press([](CalculatorSession& s) { s.clearAll(); });
        else
            screen.focusEquals();
    });
    d->run();
    return calculator.nResult();
}

bool TCalc_Teclas(int virtualKey, kit::Dialog& dialog) {
    if (virtualKey <= 0 || virtualKey > 0xFFFF) return false;
    const QString mark = QString(QChar(virtualKey)).toUpper();
    bool marked = false;
    const QList<QAbstractButton*> buttons = dialog.root()->findChildren<QAbstractButton*>();
    for (QAbstractButton* widget : buttons) {
        const kit::Button* button = kit::Control::attached<kit::Button>(widget);
        marked = marked || (button && !button->cargo().isEmpty() && button->cargo() == mark);
    }
    // A disabled button with the mark (the decimal point) is not clicked, but its key is taken.
    if (marked) kit::Button::clickByCargo(dialog.root(), mark);
    return marked;
}

}  // namespace utilities
