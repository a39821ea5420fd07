#pragma once

#include <optional>

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace vistrel {

// System symbols by name ("star.fill", "eye.slash", "gear"...). Each maps to an icon name of the
// freedesktop icon theme; when the current theme lacks it, the kit's own picture (a resource
// drawn at build time) is used.

// Every symbol the kit knows.
QStringList kzSymbolNames();
// The freedesktop icon name of a symbol; empty for an unknown symbol.
QString kzThemeIconName(const QString& symbol);
// The resource path of the kit's own picture of a symbol.
QString kzSymbolFallbackPath(const QString& symbol);
// The symbol as an icon: the theme's when it has one, else the kit's; null for an unknown symbol.
QIcon kzSymbolIcon(const QString& symbol);
// The symbol drawn `side` pixels square in one colour (its shape's alpha kept), for a screen of
// `devicePixelRatio` (the application's when none); a null pixmap for an unknown symbol.
QPixmap kzSymbolPixmap(const QString& symbol, int side, const QColor& color,
                       std::optional<qreal> devicePixelRatio = std::nullopt);

}  // namespace vistrel
