#pragma once

#include <QImage>

// The application's icon, drawn at `side` by `side` pixels with a transparent background: a
// rounded orange tile holding two sheets, the front one carrying a replace arrow. Drawn in code,
// so the same picture serves the installed icon, the window icon and the about panel.
QImage brevandIcon(int side);
