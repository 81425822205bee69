// The hover label: placement, layout of its lines, hover by the mouse (one label at a time), the
// embossed disabled look, and the click action ahead of the base control.
#include "kit/Dialog.h"
#include "kit/controls/HoverLabel.h"
#include "kit/controls/Say.h"
#include "tests/support/Printers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using kit::QzTSSay;

namespace {

// A shown parent window for the labels, with the mouse put away from them.
class HoverLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.resize(400, 300);
        host_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
        QTest::mouseMove(&host_, QPoint(390, 290));
    }
    void TearDown() override { QTest::mouseMove(&host_, QPoint(390, 290)); }

    QzTSSay& label(const QString& text, QzTSSay::Options options = {}) {
        options.parent = &host_;
        options.text = [text] { return runtime::Value(text); };
        return QzTSSay::New(options.pixels ? nextTop_ : 0, options.pixels ? 10 : 0, std::move(options));
    }
    // Moves the mouse over the parent to a point of a label (or of the parent).
    void moveTo(QWidget* over, QPoint at = {5, 5}) { QTest::mouseMove(&host_, over->mapTo(&host_, at)); }

    static int pixelsOf(QWidget* widget, const QColor& colour) {
        const QImage image = widget->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += QColor(image.pixel(x, y)) == colour;
        return count;
    }

    QWidget host_;
    int nextTop_ = 10;
};

TEST_F(HoverLabelTest, PlacedByTextRowsAndColumnsOrPixels) {
    QzTSSay::Options options;
    options.parent = &host_;
    options.text = [] { return runtime::Value(QStringLiteral("1234567890")); };
    QzTSSay& byRows = QzTSSay::New(2, 3, options);
    EXPECT_EQ(byRows.widget()->geometry(), QRect(18, 32, 56, 15));  // 6 x 10 - 4 wide, 15 high

    options.pixels = true;
    options.width = 120;
    options.height = 22;
    EXPECT_EQ(QzTSSay::New(40, 25, options).widget()->geometry(), QRect(25, 40, 120, 22));

    options = {};
    options.parent = &host_;
    options.font = QFont(QStringLiteral("DejaVu Sans"));
    options.font->setPixelSize(20);
    options.text = [] { return runtime::Value(QStringLiteral("abc")); };
    QzTSSay& withFont = QzTSSay::New(1, 2, options);
    const int lineHeight = QFontMetrics(*options.font).height();
    EXPECT_EQ(withFont.widget()->y(), lineHeight + 2);
    EXPECT_EQ(withFont.widget()->height(), lineHeight);
    EXPECT_EQ(withFont.nTxtHeight(), lineHeight);
}

TEST_F(HoverLabelTest, LinesAlignmentAndFrames) {
    QzTSSay::Options options;
    options.pixels = true;
    options.width = 100;
    options.height = 40;
    options.centred = true;
    options.box = true;
    QzTSSay& centred = label(QStringLiteral("uno  \r\ndos"), options);
    EXPECT_EQ(centred.aCaption(), (QStringList{"uno", "dos"}));
    EXPECT_EQ(centred.nAlign(), 6);
    EXPECT_EQ(centred.reference(), QPoint(50, 0));
    EXPECT_EQ(centred.aRect(), QRect(2, 2, 96, 36));  // a box takes 2 pixels each side
    EXPECT_EQ(static_cast<QFrame*>(centred.widget())->frameStyle(), QFrame::Box | QFrame::Sunken);
    const QFontMetrics metrics(centred.widget()->font());
    EXPECT_EQ(centred.nTxtWidth(), std::max(metrics.horizontalAdvance(QStringLiteral("uno")),
                                            metrics.horizontalAdvance(QStringLiteral("dos"))));

    options = {};
    options.pixels = true;
    options.width = 100;
    options.height = 40;
    options.rightAligned = true;
    options.bottomAligned = true;
    options.shaded = true;
    QzTSSay& right = label(QStringLiteral("x"), options);
    EXPECT_EQ(right.nAlign(), 10);
    EXPECT_EQ(right.reference(), QPoint(100, 40));
    EXPECT_EQ(right.aRect(), QRect(1, 1, 98, 38));
    EXPECT_EQ(static_cast<QFrame*>(right.widget())->frameStyle(), QFrame::Panel | QFrame::Sunken);

    // A long line wraps at the last blank before 254 characters.
    QzTSSay& longLine = label(QString(200, u'a') + u' ' + QString(100, u'b'));
    EXPECT_EQ(longLine.aCaption(), (QStringList{QString(200, u'a'), QString(100, u'b')}));
}

TEST_F(HoverLabelTest, TextFromTheBlockWithItsPicture) {
    int amount = 1234;
    QzTSSay::Options options;
    options.parent = &host_;
    options.picture = QStringLiteral("@E 9,999.99");
    int asked = 0;
    options.text = [&amount, &asked] {
        ++asked;
        return runtime::Value(amount);
    };
    QzTSSay& say = QzTSSay::New(0, 0, options);
    EXPECT_EQ(say.aCaption(), QStringList{"1.234,00"});
    EXPECT_EQ(asked, 1);  // the caption it is measured by is the one it shows
    amount = 5;
    say.refresh();
    EXPECT_EQ(say.aCaption(), QStringList{"    5,00"});
    say.VarPut(runtime::Value(77));
    EXPECT_EQ(say.aCaption(), QStringList{"    5,00"});  // shown at the next refresh
    say.refresh();
    EXPECT_EQ(say.aCaption(), QStringList{"   77,00"});
    say.SetText(runtime::Value(3));
    EXPECT_EQ(say.aCaption(), QStringList{"    3,00"});
}

TEST_F(HoverLabelTest, TheMouseHoversOneLabelAtATime) {
    QStringList events;
    QzTSSay::Options options;
    options.pixels = true;
    options.width = 120;
    options.height = 24;
    options.textColour = Qt::black;
    options.background = Qt::white;
    options.hoverColour = QColor(255, 0, 0);
    options.mouseEnter = [&](QzTSSay& s) { events << "enter " + s.aCaption().value(0); };
    QzTSSay& first = label(QStringLiteral("Primera etiqueta"), options);
    nextTop_ = 40;  // the second right under the first
    QzTSSay& second = label(QStringLiteral("Segunda etiqueta"), options);
    for (QzTSSay* s : {&first, &second})
        s->onLeave([&events](QzTSSay& left) { events << "leave " + left.aCaption().value(0); });
    first.setDrawBox(true);
    EXPECT_EQ(pixelsOf(first.widget(), QColor(255, 0, 0)), 0);

    moveTo(first.widget());
    EXPECT_TRUE(first.lOver());
    EXPECT_EQ(QzTSSay::HoverLabel(), &first);
    EXPECT_GT(pixelsOf(first.widget(), QColor(255, 0, 0)), 0);  // drawn in the hover colour
    EXPECT_GT(pixelsOf(first.widget(), host_.palette().color(QPalette::WindowText)), 0);  // and boxed
    EXPECT_EQ(first.widget()->cursor().shape(), Qt::PointingHandCursor);

    moveTo(second.widget());  // straight onto the other label
    EXPECT_FALSE(first.lOver());
    EXPECT_TRUE(second.lOver());
    EXPECT_EQ(QzTSSay::HoverLabel(), &second);
    EXPECT_EQ(pixelsOf(first.widget(), QColor(255, 0, 0)), 0);

    moveTo(&host_, QPoint(300, 200));  // onto the parent
    EXPECT_FALSE(second.lOver());
    EXPECT_EQ(QzTSSay::HoverLabel(), nullptr);
    EXPECT_EQ(events, (QStringList{"enter Primera etiqueta", "leave Primera etiqueta",
                                   "enter Segunda etiqueta", "leave Segunda etiqueta"}));

    // Without a leave on the way (a label entered while another still counts as hovered), the
    // entered one un-hovers the other.
    events.clear();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(first.widget(), &enter);
    QEnterEvent enterSecond(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(second.widget(), &enterSecond);
    EXPECT_FALSE(first.lOver());
    EXPECT_EQ(events,
              (QStringList{"enter Primera etiqueta", "leave Primera etiqueta", "enter Segunda etiqueta"}));
}

TEST_F(HoverLabelTest, LeavingForASiblingControlUnhovers) {
    QzTSSay::Options options;
    options.pixels = true;
    options.width = 120;
    options.height = 24;
    QzTSSay& say = label(QStringLiteral("Etiqueta"), options);
    QWidget sibling(&host_);
    sibling.setGeometry(10, 60, 100, 30);
    sibling.show();
    moveTo(say.widget());
    ASSERT_TRUE(say.lOver());
    moveTo(&sibling);
    EXPECT_FALSE(say.lOver());
}

TEST_F(HoverLabelTest, ADisabledLabelIsEmbossedAndNeverHovers) {
    bool ran = false;
    QzTSSay::Options options;
    options.pixels = true;
    options.width = 160;
    options.height = 24;
    options.hoverColour = QColor(255, 0, 0);
    options.background = Qt::white;
    options.mouseEnter = [&](QzTSSay&) { ran = true; };
    options.action = [&](QzTSSay&) { ran = true; };
    QzTSSay& say = label(QStringLiteral("Etiqueta deshabilitada"), options);
    say.onLeave([&](QzTSSay&) { ran = true; });
    QPalette palette = say.widget()->palette();
    palette.setColor(QPalette::Disabled, QPalette::Light, QColor(0, 200, 0));
    palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(0, 0, 200));
    say.widget()->setPalette(palette);
    say.setEnabled(false);

    moveTo(say.widget());
    QTest::mouseClick(say.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    moveTo(&host_, QPoint(300, 200));
    EXPECT_FALSE(say.lOver());
    EXPECT_FALSE(ran);
    EXPECT_EQ(QzTSSay::HoverLabel(), nullptr);
    EXPECT_EQ(pixelsOf(say.widget(), QColor(255, 0, 0)), 0);
    EXPECT_GT(pixelsOf(say.widget(), QColor(0, 200, 0)), 0);  // highlight, one pixel lower and right
    EXPECT_GT(pixelsOf(say.widget(), QColor(0, 0, 200)), 0);  // shadow, in place
}

TEST_F(HoverLabelTest, TheClickActionRunsBeforeTheBaseControlSeesTheRelease) {
    QStringList order;
    struct ParentSees : QObject {
        QStringList* order;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease) *order << "base";
            return false;
        }
    } parentSees;
    parentSees.order = &order;
    host_.installEventFilter(&parentSees);  // the release the base control passes on reaches it
    QzTSSay::Options options;
    options.pixels = true;
    options.width = 120;
    options.height = 24;
    options.action = [&order](QzTSSay& s) { order << "action " + s.aCaption().value(0); };
    QzTSSay& say = label(QStringLiteral("Pulsar"), options);
    QTest::mouseClick(say.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    host_.removeEventFilter(&parentSees);
    EXPECT_EQ(order, (QStringList{"action Pulsar", "base"}));
}

TEST_F(HoverLabelTest, RedefinedOverATemplatesLabel) {
    kit::DialogPtr dialog = kit::Dialog::inCode(QStringLiteral("Etiquetas"), QSize(300, 200));
    kit::Say::create(*dialog, {20, 30, 140, 20}, QStringLiteral("Del recurso"), 201);
    QzTSSay& say = QzTSSay::ReDefine(*dialog, 201, {});
    EXPECT_EQ(dialog->widget(201), say.widget());
    EXPECT_EQ(say.widget()->geometry(), QRect(20, 30, 140, 20));
    EXPECT_EQ(say.aCaption(), QStringList{"Del recurso"});
    EXPECT_EQ(say.textColour(), dialog->palette().color(QPalette::WindowText));
    EXPECT_EQ(dialog->findChildren<QLabel*>().size(), 0);  // the template's label made way
}

}  // namespace
