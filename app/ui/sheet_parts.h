#pragma once

#include <QDialog>
#include <QFrame>
#include <QPushButton>

// A thin horizontal line between a sheet's content and its buttons.
QFrame* sheetDivider();
// The kit's OK button in the title font, closing `sheet` as accepted.
QPushButton* sheetOkButton(QDialog* sheet);
