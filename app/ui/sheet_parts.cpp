/*
 * Builds a flat divider line and a title-font OK button for sheets.
 */
#include "ui/sheet_parts.h"

#include <QDialog>
#include <QFrame>

#include "vistrel/kz_ok_button.h"
#include "vistrel/kz_style.h"

QFrame* sheetDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QPushButton* sheetOkButton(QDialog* sheet) {
    // The action keeps a plain pointer, so the sheet must outlive the button.
    auto* ok = new vistrel::KZOkButton({}, [sheet] { sheet->accept(); });
    vistrel::kzSetFont(ok, vistrel::KZFontStyle::title);
    return ok;
}
