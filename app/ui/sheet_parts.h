#pragma once

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QSize>

// A thin horizontal line between a sheet's content and its buttons.
QFrame* sheetDivider();
// The kit's OK button in the title font, closing `sheet` as accepted.
QPushButton* sheetOkButton(QDialog* sheet);
// A sheet's size: `wanted`, or the room a screen whose available size is `available` leaves
// where that is smaller, the window's title bar and frame allowed for.
//   sheetSizeWithin({540, 640}, {800, 600}) == QSize(540, 536)
//   sheetSizeWithin({540, 640}, {1920, 1080}) == QSize(540, 640)
QSize sheetSizeWithin(QSize wanted, QSize available);
// Fixes `sheet` at sheetSizeWithin `wanted` on the screen of `sheet` (or of its parent), so that
// its buttons are always on the screen; the sheet's content then scrolls.
void fitSheetToScreen(QDialog* sheet, QSize wanted);
