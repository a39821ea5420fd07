/*
 * Paints the icon from back to front on one image: tile, two sheets, then the arrow, each covering
 * what lies beneath. Positions and widths are fractions of the side, so the proportions hold at
 * any size. Pen and brush stay set on the shared painter from one step to the next, so each step
 * sets its own before drawing.
 */
#include "ui/brevand_icon.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

namespace {

// A sheet of paper with a folded top-right corner, in a 0..1 square scaled by `side`.
QPainterPath sheet(const QRectF& box) {
    // One length serves both legs of the cut corner, making it 45 degrees. At side 128 the back
    // sheet is 51.2 wide, so the fold is about 14.3.
    const double fold = box.width() * 0.28;
    QPainterPath path;
    path.moveTo(box.left(), box.top());
    path.lineTo(box.right() - fold, box.top());
    path.lineTo(box.right(), box.top() + fold);
    path.lineTo(box.right(), box.bottom());
    path.lineTo(box.left(), box.bottom());
    // Closing draws the left edge, from the bottom-left corner back to the start.
    path.closeSubpath();
    return path;
}

// Turns fractions of the side into pixels: scaled(128, 0.40, 0.32, 0.42, 0.54) is a box at (51.2,
// 40.96), 53.76 wide and 69.12 high.
QRectF scaled(double side, double x, double y, double width, double height) {
    return {side * x, side * y, side * width, side * height};
}

void drawTile(QPainter& painter, double side) {
    QLinearGradient gradient(0, 0, 0, side);
    gradient.setColorAt(0, QColor(0xFF, 0xB3, 0x40));
    gradient.setColorAt(1, QColor(0xE0, 0x6A, 0x00));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    const QRectF tile = scaled(side, 0.04, 0.04, 0.92, 0.92);
    painter.drawRoundedRect(tile, side * 0.2, side * 0.2);
}

void drawSheets(QPainter& painter, double side) {
    // This translucent outline serves both sheets; only the fill changes between them.
    painter.setPen(QPen(QColor(0x5A, 0x2A, 0x00, 0x90), side * 0.012));
    painter.setBrush(QColor(0xFF, 0xF1, 0xDC));
    painter.drawPath(sheet(scaled(side, 0.18, 0.16, 0.40, 0.52)));
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
    // Drawn second to lie in front: it starts at x 0.40 while the back sheet reaches 0.58, so they
    // overlap.
    painter.drawPath(sheet(scaled(side, 0.40, 0.32, 0.42, 0.54)));
}

// A curved arrow from the back sheet into the front one.
void drawArrow(QPainter& painter, double side) {
    const QColor ink(0xD2, 0x5C, 0x00);
    QPen pen(ink, side * 0.055, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // Without this, drawPath would fill the open curve with the white left over from the front
    // sheet.
    painter.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(side * 0.30, side * 0.46);
    curve.cubicTo(side * 0.30, side * 0.66, side * 0.44, side * 0.68, side * 0.58, side * 0.64);
    painter.drawPath(curve);

    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    QPainterPath head;
    // The tip comes first. The curve's end at (0.58, 0.64) lies inside this triangle, so no gap
    // shows between shaft and head.
    head.moveTo(side * 0.70, side * 0.61);
    head.lineTo(side * 0.55, side * 0.54);
    head.lineTo(side * 0.58, side * 0.74);
    head.closeSubpath();
    painter.drawPath(head);
}

}  // namespace

QImage brevandIcon(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so the area around the tile must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = side;
    drawTile(painter, size);
    drawSheets(painter, size);
    drawArrow(painter, size);
    return image;
}
