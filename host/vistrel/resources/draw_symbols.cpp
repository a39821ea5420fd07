// Draws the kit's own pictures of the system symbols, one white 64 x 64 PNG per symbol on a
// transparent ground, into the folder given as the only argument. The kit tints them at use.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

// The drawings use literal coordinates on a 64 unit square, such as 4 to 60 for the folder, so a
// different side would crop them or leave a margin; it would not scale them.
constexpr int kSide = 64;
using Drawing = std::function<void(QPainter&)>;

// Ten corners lie 36 degrees apart, in turn on radius 28 and 12. The first angle is minus 90
// degrees, which points up because y grows downwards: corner 0 is (32, 6) and corner 1 about
// (39.1, 24.3). The centre sits at y 34 because the lower tips reach only about 56.7, so a centre
// at 32 would make the star look too high.
QPainterPath starPath() {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 28.0 : 12.0;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF point(32 + radius * std::cos(angle), 34 + radius * std::sin(angle));
        // A path starts at the origin unless it is moved first, so a line to corner 0 would add a
        // stray edge from (0, 0).
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    path.closeSubpath();
    return path;
}

// Round caps reach half the width past both ends of a line: at width 7, a line from 8 to 56 covers
// 4.5 to 59.5. Coordinates near the border have to leave room for that.
QPen strokePen(double width) {
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The curves only go halfway to their control points: with ends at y 32 and control at y 4, the
// upper lid peaks at y 18. The painter is left without a pen, so a caller that draws on must set
// one.
void drawEye(QPainter& painter) {
    QPainterPath outline;
    outline.moveTo(6, 32);
    outline.quadTo(32, 4, 58, 32);
    outline.quadTo(32, 60, 6, 32);
    painter.setPen(strokePen(5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    // With the outline's pen still set, the pupil would grow by 2.5, half the stroke width.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(32, 32), 9, 9);
}

void drawFolder(QPainter& painter) {
    QPainterPath folder;
    folder.moveTo(4, 14);
    folder.lineTo(24, 14);
    folder.lineTo(29, 20);
    folder.lineTo(60, 20);
    folder.lineTo(60, 54);
    folder.lineTo(4, 54);
    folder.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(folder);
}

void drawPlus(QPainter& painter, QPointF centre, double arm, double width) {
    painter.setPen(strokePen(width));
    painter.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    painter.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
}

// Clears the pixels of `path` (cut-outs inside a filled shape).
void cutOut(QPainter& painter, const std::function<void()>& draw) {
    // Saving brings back the normal composition mode as well as the pen and brush that `draw`
    // changes, so what follows paints again instead of erasing.
    painter.save();
    // Clear makes the covered pixels transparent whatever the colour, so white pens and black
    // brushes cut alike.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    draw();
    painter.restore();
}

// The table is built at the first call and kept. Each key becomes the file name without its
// extension, so renaming a key renames the picture.
const std::map<QString, Drawing>& drawings() {
    static const std::map<QString, Drawing> table = {
        {"star.fill",
         [](QPainter& p) {
             p.setPen(strokePen(3));
             p.setBrush(Qt::white);
             p.drawPath(starPath());
         }},
        {"star",
         [](QPainter& p) {
             p.setPen(strokePen(4));
             p.setBrush(Qt::NoBrush);
             p.drawPath(starPath());
         }},
        {"eye", drawEye},
        {"eye.slash",
         [](QPainter& p) {
             drawEye(p);
             // The cut is 11 wide and the slash drawn over it 5, which leaves a clear gap of 3 on
             // both sides. The cut has to come after the eye and before the slash.
             cutOut(p, [&p] {
                 p.setPen(strokePen(11));
                 p.drawLine(QPointF(10, 8), QPointF(54, 56));
             });
             p.setPen(strokePen(5));
             p.drawLine(QPointF(10, 8), QPointF(54, 56));
         }},
        {"exclamationmark.triangle.fill",
         [](QPainter& p) {
             QPainterPath triangle;
             triangle.moveTo(32, 5);
             triangle.lineTo(60, 57);
             triangle.lineTo(4, 57);
             triangle.closeSubpath();
             // The stroke rounds the corners and adds 3 around the shape, so the base at y 57 ends
             // at 60.
             p.setPen(strokePen(6));
             p.setBrush(Qt::white);
             p.drawPath(triangle);
             cutOut(p, [&p] {
                 p.setPen(strokePen(6));
                 p.drawLine(QPointF(32, 22), QPointF(32, 38));
                 // Without a pen the dot keeps its radius of 3.5 and spans y 44.5 to 51.5, clear
                 // of the bar, whose round cap ends at 41.
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::black);
                 p.drawEllipse(QPointF(32, 48), 3.5, 3.5);
             });
         }},
        {"square.and.arrow.down",
         [](QPainter& p) {
             p.setPen(strokePen(5));
             p.setBrush(Qt::NoBrush);
             QPainterPath tray;
             tray.moveTo(20, 26);
             tray.lineTo(10, 26);
             tray.lineTo(10, 58);
             tray.lineTo(54, 58);
             tray.lineTo(54, 26);
             tray.lineTo(44, 26);
             p.drawPath(tray);
             p.drawLine(QPointF(32, 6), QPointF(32, 42));
             p.drawLine(QPointF(22, 32), QPointF(32, 42));
             p.drawLine(QPointF(42, 32), QPointF(32, 42));
         }},
        {"gear",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             for (int i = 0; i < 8; ++i) {
                 // Each tooth turns from an unrotated painter; otherwise the angles would add up,
                 // and the third tooth would stand at 135 degrees instead of 90. A tooth spans
                 // radius 15 to 29, so the disc of radius 19 covers its inner end.
                 p.save();
                 p.translate(32, 32);
                 p.rotate(i * 45.0);
                 p.drawRoundedRect(QRectF(-5, -29, 10, 14), 2, 2);
                 p.restore();
             }
             p.drawEllipse(QPointF(32, 32), 19, 19);
             cutOut(p, [&p] {
                 p.setBrush(Qt::black);
                 p.drawEllipse(QPointF(32, 32), 8, 8);
             });
         }},
        {"folder.fill", drawFolder},
        {"folder.fill.badge.plus",
         [](QPainter& p) {
             drawFolder(p);
             // The cleared circle has radius 15, while the plus reaches 8 plus a cap of 2, so a
             // ring of 5 separates the badge from the folder.
             cutOut(p, [&p] {
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::black);
                 p.drawEllipse(QPointF(48, 46), 15, 15);
             });
             drawPlus(p, QPointF(48, 46), 8, 4);
         }},
        {"plus", [](QPainter& p) { drawPlus(p, QPointF(32, 32), 24, 7); }},
        {"minus",
         [](QPainter& p) {
             p.setPen(strokePen(7));
             p.drawLine(QPointF(8, 32), QPointF(56, 32));
         }},
        {"photo",
         [](QPainter& p) {
             p.setPen(strokePen(4));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(6, 12, 52, 40), 5, 5);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             QPainterPath hills;
             hills.moveTo(10, 48);
             hills.lineTo(26, 28);
             hills.lineTo(38, 42);
             hills.lineTo(44, 34);
             hills.lineTo(54, 48);
             hills.closeSubpath();
             p.drawPath(hills);
             p.drawEllipse(QPointF(44, 22), 4, 4);
         }},
        {"magnifyingglass",
         [](QPainter& p) {
             p.setPen(strokePen(6));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(27, 27), 17, 17);
             p.drawLine(QPointF(40, 40), QPointF(56, 56));
         }},
    };
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const auto& [name, draw] : drawings()) {
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the drawings leave most of the ground
        // untouched.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            draw(painter);
        }
        const QString path = folder + "/" + name + ".png";
        // The first failed save ends the run with 1; pictures written before it stay. The output
        // folder is not created here.
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
