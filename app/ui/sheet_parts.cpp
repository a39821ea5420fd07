/*
 * Builds the divider and OK button for a sheet and fixes the sheet's size, cut to what its screen
 * can hold.
 */
#include "ui/sheet_parts.h"

#include <QDialog>
#include <QFrame>
#include <QScreen>
#include <QWidget>

#include "vistrel/kz_ok_button.h"
#include "vistrel/kz_style.h"

QFrame* sheetDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QPushButton* sheetOkButton(QDialog* sheet) {
    auto* ok = new vistrel::KZOkButton({}, [sheet] { sheet->accept(); });
    vistrel::kzSetFont(ok, vistrel::KZFontStyle::title);
    return ok;
}

QSize sheetSizeWithin(QSize wanted, QSize available) {
    // What a window manager's title bar and frame take, at the most, beyond the sheet itself.
    constexpr int kFrameRoom = 64;
    // Each side keeps at least 1: an available size of 50 x 600 leaves -14 x 536, which becomes 1
    // x 536.
    const QSize room = (available - QSize(kFrameRoom, kFrameRoom)).expandedTo(QSize(1, 1));
    return wanted.boundedTo(room);
}

void fitSheetToScreen(QDialog* sheet, QSize wanted) {
    const QWidget* placed = sheet->parentWidget() != nullptr ? sheet->parentWidget() : sheet;
    // With no screen to measure, the wanted size is used uncut.
    if (const QScreen* screen = placed->screen()) {
        wanted = sheetSizeWithin(wanted, screen->availableGeometry().size());
    }
    sheet->setFixedSize(wanted);
}
