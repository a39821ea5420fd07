#pragma once

#include <optional>

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace vistrel {

// System symbols by name ("star.fill", "eye.slash", "gear"...), always the kit's own pictures
// (resources drawn at build time): one-colour shapes, tinted at use. A desktop theme's icons are
// not used: a full-colour icon tinted becomes a solid block, and its pictures differ from theme
// to theme (a wrench for a gear).

// Every symbol the kit knows.
QStringList kzSymbolNames();
// The resource path of the kit's own picture of a symbol.
QString kzSymbolFallbackPath(const QString& symbol);
// The symbol as an icon, the kit's own picture; null for an unknown symbol.
QIcon kzSymbolIcon(const QString& symbol);
// The symbol drawn `side` pixels square in one colour (its shape's alpha kept), for a screen of
// `devicePixelRatio` (the application's when none); a null pixmap for an unknown symbol.
QPixmap kzSymbolPixmap(const QString& symbol, int side, const QColor& color,
                       std::optional<qreal> devicePixelRatio = std::nullopt);

}  // namespace vistrel
