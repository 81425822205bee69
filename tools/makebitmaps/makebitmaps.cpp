// Draws the images of the resource library in one flat style (24 px glyphs
// with 2 px strokes) into resources/bitmaps, resources/icons and
// resources/cursors, and the kit's own bitmaps into kit/bitmaps. Run by hand after changing a
// drawing: makebitmaps <resources folder> [<kit bitmaps folder>]. The PNGs are kept in the
// repository.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>

namespace {

// The shared palette; the glyphs mix in lighter fills of their own.
const QColor kBlue(31, 78, 140), kGreen(46, 125, 50), kRed(170, 35, 35), kViolet(130, 40, 140);
const QColor kOrange(230, 126, 34), kGrey(90, 98, 110), kYellow(240, 190, 40), kWhite(255, 255, 255);

using Draw = std::function<void(QPainter&)>;

QPen pen(const QColor& c, double w = 2.0) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws on a transparent image of w by h pixels and writes it as dir/name.png, replacing a file of
// that name.
void save(const QString& dir, const QString& name, int w, int h, const Draw& draw) {
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill they would show around the drawing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter has to finish with the image before it is saved.
    p.end();
    img.save(dir + "/" + name + ".png");
}

void document(QPainter& p, const QColor& c) {
    p.setPen(pen(c));
    p.setBrush(kWhite);
    QPainterPath d;
    d.moveTo(5, 3);
    d.lineTo(14, 3);
    d.lineTo(19, 8);
    d.lineTo(19, 21);
    d.lineTo(5, 21);
    d.closeSubpath();
    p.drawPath(d);
    p.drawPolyline(QPolygonF({{14, 3}, {14, 8}, {19, 8}}));
}

std::map<QString, Draw> glyphs() {
    std::map<QString, Draw> g;
    g["ACEPTAR"] = [](QPainter& p) {
        p.setPen(pen(kGreen, 3));
        p.drawPolyline(QPolygonF({{4, 12}, {10, 18}, {20, 6}}));
    };
    g["CANCELAR"] = [](QPainter& p) {
        p.setPen(pen(kRed, 3));
        p.drawLine(6, 6, 18, 18);
        p.drawLine(18, 6, 6, 18);
    };
    g["NUEVO"] = [](QPainter& p) {
        document(p, kBlue);
        p.setPen(pen(kGreen, 2.5));
        p.drawLine(12, 11, 12, 18);
        p.drawLine(8.5, 14.5, 15.5, 14.5);
    };
    g["MODIFICAR"] = [](QPainter& p) {
        p.setPen(pen(kOrange));
        p.setBrush(QColor(250, 215, 160));
        p.drawPolygon(QPolygonF({{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}}));
        p.drawLine(14, 6, 18, 10);
    };
    g["SALIR"] = [](QPainter& p) {
        p.setPen(pen(kGrey));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 3, 10, 18));
        p.setPen(pen(kRed, 2.5));
        p.drawLine(10, 12, 21, 12);
        p.drawPolyline(QPolygonF({{17, 8}, {21, 12}, {17, 16}}));
    };
    g["IMPRIMIR"] = [](QPainter& p) {
        p.setPen(pen(kGrey));
        p.setBrush(kWhite);
        p.drawRect(QRectF(7, 3, 10, 6));
        p.setBrush(QColor(200, 205, 212));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
        p.setBrush(kWhite);
        p.drawRect(QRectF(7, 14, 10, 7));
    };
    g["NOTAS"] = [](QPainter& p) {
        p.setPen(pen(kGrey));
        p.setBrush(QColor(255, 240, 160));
        p.drawRect(QRectF(5, 3, 14, 18));
        p.setPen(pen(kGrey, 1.5));
        for (int y = 8; y <= 17; y += 3) p.drawLine(8, y, 16, y);
    };
    g["UNDO"] = [](QPainter& p) {
        p.setPen(pen(kBlue, 2.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath a;
        a.moveTo(7, 9);
        a.cubicTo(14, 4, 22, 9, 19, 16);
        a.lineTo(16, 19);
        p.drawPath(a);
        p.drawPolyline(QPolygonF({{8, 4}, {7, 9}, {12, 10}}));
    };
    g["ESCUDO2"] = [](QPainter& p) {
        p.setPen(pen(kBlue));
        p.setBrush(QColor(190, 210, 240));
        QPainterPath s;
        s.moveTo(12, 3);
        s.lineTo(20, 6);
        s.cubicTo(20, 14, 17, 18, 12, 21);
        s.cubicTo(7, 18, 4, 14, 4, 6);
        s.closeSubpath();
        p.drawPath(s);
        p.setPen(pen(kGreen, 2.5));
        p.drawPolyline(QPolygonF({{8, 12}, {11, 15}, {16, 9}}));
    };
    g["TRABAJA"] = [](QPainter& p) {
        p.setPen(pen(kGreen));
        p.setBrush(QColor(200, 230, 201));
        p.drawEllipse(QPointF(12, 8), 4, 4);
        QPainterPath b;
        b.moveTo(4, 21);
        b.cubicTo(4, 14, 20, 14, 20, 21);
        b.closeSubpath();
        p.drawPath(b);
    };
    g["OPEN"] = [](QPainter& p) {
        p.setPen(pen(QColor(180, 130, 20)));
        p.setBrush(QColor(250, 210, 100));
        p.drawPolygon(QPolygonF({{3, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 19}, {3, 19}}));
    };
    g["CANDADO"] = [](QPainter& p) {
        p.setPen(pen(kGrey, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
        p.drawLine(7, 9, 7, 11);
        p.drawLine(17, 9, 17, 11);
        p.setPen(pen(kGrey));
        p.setBrush(kYellow);
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    };
    g["HELP"] = [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.setPen(pen(kWhite, 2.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath q;
        q.moveTo(9, 9.5);
        q.cubicTo(9, 5.5, 15.5, 5.5, 15.5, 9.5);
        q.cubicTo(15.5, 12, 12, 12, 12, 14.5);
        p.drawPath(q);
        p.drawPoint(QPointF(12, 17.5));
    };
    g["CALCULA"] = [](QPainter& p) {
        p.setPen(pen(kGrey));
        p.setBrush(QColor(225, 228, 232));
        p.drawRoundedRect(QRectF(5, 2, 14, 20), 2, 2);
        p.setBrush(QColor(180, 220, 190));
        p.drawRect(QRectF(8, 5, 8, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) p.drawRect(QRectF(8 + c * 3, 11 + r * 3.3, 2, 2));
    };
    g["VER"] = [](QPainter& p) {
        p.setPen(pen(kBlue));
        p.setBrush(kWhite);
        QPainterPath e;
        e.moveTo(2, 12);
        e.cubicTo(7, 5, 17, 5, 22, 12);
        e.cubicTo(17, 19, 7, 19, 2, 12);
        p.drawPath(e);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(12, 12), 3, 3);
    };
    g["RESUMENP"] = [](QPainter& p) {
        document(p, kViolet);
        p.setPen(pen(kViolet, 1.5));
        for (int y = 11; y <= 18; y += 3) p.drawLine(8, y, 16, y);
    };
    g["RESU1"] = [](QPainter& p) {
        p.setPen(pen(kBlue));
        p.setBrush(QColor(190, 210, 240));
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
        p.setPen(pen(kBlue, 1.5));
        for (int y = 8; y <= 16; y += 4) p.drawLine(7, y, 17, y);
    };
    g["RESU2"] = [](QPainter& p) {
        p.setPen(pen(kBlue));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
        p.setPen(pen(kWhite, 1.5));
        for (int y = 8; y <= 16; y += 4) p.drawLine(7, y, 17, y);
    };
    auto level = [](const QColor& c) {
        return [c](QPainter& p) {
            p.setPen(pen(c.darker(130)));
            p.setBrush(c);
            p.drawEllipse(QPointF(12, 12), 8, 8);
        };
    };
    g["LEVELC"] = level(QColor(120, 170, 230));
    g["LEVELR"] = level(QColor(220, 80, 70));
    g["LEVELV"] = level(QColor(90, 180, 100));
    g["LEVELA"] = level(QColor(240, 190, 40));
    g["EXCEL"] = [](QPainter& p) {
        p.setPen(pen(kGreen));
        p.setBrush(QColor(220, 240, 222));
        p.drawRect(QRectF(3, 4, 18, 16));
        p.setPen(pen(kGreen, 1.2));
        p.drawLine(3, 9, 21, 9);
        p.drawLine(3, 14, 21, 14);
        p.drawLine(9, 4, 9, 20);
        p.drawLine(15, 4, 15, 20);
    };
    g["UTILES"] = [](QPainter& p) {
        // A toolbox: the handle on the lid, the box and its clasp.
        p.setPen(pen(kGrey));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8.5, 3.5, 7, 5.5), 1.5, 1.5);
        p.setBrush(kOrange);
        p.drawRoundedRect(QRectF(3, 8, 18, 13), 2, 2);
        p.drawLine(QPointF(3, 13), QPointF(21, 13));
        p.setBrush(kYellow);
        p.drawRect(QRectF(10, 11, 4, 4));
    };
    g["WASA"] = [](QPainter& p) {
        p.setPen(pen(QColor(37, 160, 80)));
        p.setBrush(QColor(200, 240, 210));
        QPainterPath b;
        b.addEllipse(QPointF(12.5, 11), 8.5, 7.5);
        p.drawPath(b);
        p.drawPolyline(QPolygonF({{7, 16}, {4, 21}, {10, 18}}));
    };
    return g;
}

// The kit's own bitmaps: the preview's toolbar and menu images, built into the kit.
std::map<QString, Draw> kitGlyphs() {
    std::map<QString, Draw> g;
    auto arrow = [](bool left, bool bar) {
        return [left, bar](QPainter& p) {
            p.setPen(pen(kBlue, 1.5));
            p.setBrush(QColor(190, 210, 240));
            const double tip = left ? 6 : 18, back = left ? 17 : 7;
            p.drawPolygon(QPolygonF({{tip, 12}, {back, 5}, {back, 19}}));
            if (bar) {
                p.setPen(pen(kBlue, 2.5));
                const double x = left ? 4 : 20;
                p.drawLine(QPointF(x, 5), QPointF(x, 19));
            }
        };
    };
    g["top2"] = arrow(true, true);
    g["previous2"] = arrow(true, false);
    g["next2"] = arrow(false, false);
    g["bottom2"] = arrow(false, true);
    g["zoom2"] = [](QPainter& p) {
        p.setPen(pen(kGrey, 2.5));
        p.drawLine(14.5, 14.5, 20, 20);
        p.setPen(pen(kBlue));
        p.setBrush(QColor(220, 232, 249));
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.setPen(pen(kBlue, 1.5));
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        p.drawLine(QPointF(10, 7), QPointF(10, 13));
    };
    auto sheet = [](QPainter& p, double x) {
        p.setPen(pen(kGrey, 1.5));
        p.setBrush(kWhite);
        p.drawRect(QRectF(x, 4, 9, 16));
        p.setPen(pen(kBlue, 1));
        for (double y = 8; y <= 16; y += 3) p.drawLine(QPointF(x + 2, y), QPointF(x + 7, y));
    };
    g["twopages2"] = [sheet](QPainter& p) {
        sheet(p, 2);
        sheet(p, 13);
    };
    g["onepage2"] = [sheet](QPainter& p) { sheet(p, 7.5); };
    g["printer"] = glyphs()["IMPRIMIR"];
    g["save"] = [](QPainter& p) {
        p.setPen(pen(kBlue));
        p.setBrush(QColor(190, 210, 240));
        p.drawPolygon(QPolygonF({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}));
        p.setBrush(kWhite);
        p.drawRect(QRectF(8, 4, 8, 5));
        p.drawRect(QRectF(7, 13, 10, 7));
    };
    g["pdf"] = [](QPainter& p) {
        document(p, kRed);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRect(QRectF(7, 12, 10, 6));
    };
    g["email"] = [](QPainter& p) {
        p.setPen(pen(kBlue));
        p.setBrush(kWhite);
        p.drawRect(QRectF(3, 6, 18, 12));
        p.drawPolyline(QPolygonF({{3, 6}, {12, 13}, {21, 6}}));
    };
    g["word2"] = [](QPainter& p) {
        document(p, kBlue);
        p.setPen(pen(kBlue, 1.5));
        p.drawPolyline(QPolygonF({{7, 11}, {9, 18}, {12, 13}, {15, 18}, {17, 11}}));
    };
    g["excel"] = glyphs()["EXCEL"];
    g["exit2"] = glyphs()["SALIR"];
    g["colors16"] = [](QPainter& p) {
        const QColor colours[] = {kRed, kGreen, kBlue, kYellow};
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(colours[i]);
            p.drawEllipse(QPointF(8 + (i % 2) * 8, 8 + (i / 2) * 8), 4, 4);
        }
    };
    return g;
}

// Fades from c at the left edge to a lighter shade at the right. w and h have to match the image
// size, or part of it stays transparent.
void band(QPainter& p, const QColor& c, int w, int h) {
    QLinearGradient grad(0, 0, w, 0);
    grad.setColorAt(0, c);
    grad.setColorAt(1, c.lighter(160));
    p.fillRect(0, 0, w, h, grad);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
    const QString dir = root + QStringLiteral("/bitmaps");
    const QString kitDir =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : root + QStringLiteral("/../kit/bitmaps");
    QDir().mkpath(kitDir);
    for (const auto& [name, draw] : kitGlyphs()) save(kitDir, name, 24, 24, draw);
    for (const char* sub : {"/bitmaps", "/icons", "/cursors"}) QDir().mkpath(root + QLatin1String(sub));
    for (const auto& [name, draw] : glyphs()) save(dir, name, 24, 24, draw);
    const std::pair<const char*, QColor> bands[] = {
        {"TITULOAZUL", kBlue}, {"TITULOVERDE", kGreen}, {"TITULOROJO", kRed}, {"TITULOVIOLETA", kViolet}};
    for (const auto& [name, colour] : bands)
        save(dir, name, 400, 28, [c = colour](QPainter& p) { band(p, c, 400, 28); });
    save(root + QStringLiteral("/icons"), "CALCULADORA", 32, 32, [](QPainter& p) {
        p.scale(32.0 / 24, 32.0 / 24);
        glyphs()["CALCULA"](p);
    });
    save(root + QStringLiteral("/cursors"), "Hand", 32, 32, [](QPainter& p) {
        // Pointing hand; the hot spot is the finger tip at (10, 2).
        p.setPen(pen(Qt::black, 1.5));
        p.setBrush(kWhite);
        QPainterPath h;
        h.moveTo(8, 14);
        h.lineTo(8, 4);
        h.cubicTo(8, 1, 12, 1, 12, 4);
        h.lineTo(12, 12);
        h.lineTo(20, 13);
        h.cubicTo(23, 14, 24, 16, 23, 20);
        h.lineTo(21, 28);
        h.lineTo(11, 28);
        h.lineTo(4, 19);
        h.cubicTo(3, 16, 6, 15, 8, 17);
        h.closeSubpath();
        p.drawPath(h);
    });
    return 0;
}
