/*
 * Turns a symbol name into an icon or a tinted pixmap. The name is looked up in one table;
 * kzSymbolIcon() then picks the theme's icon or the kit's picture, and kzSymbolPixmap() renders
 * that at the wanted size and recolours it. A name missing from the table comes out as a null icon
 * and a null pixmap.
 */
#include "vistrel/kz_symbols.h"

#include <map>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>

namespace vistrel {

namespace {

// Symbol name → freedesktop icon name. Every symbol here has a picture of the kit's own.
const std::map<QString, QString>& themeNames() {
    // Built once, on first use. The map is ordered, so kzSymbolNames() lists the names sorted.
    static const std::map<QString, QString> table = {
        {"star.fill", "starred"},
        {"star", "non-starred"},
        {"eye", "view-visible"},
        {"eye.slash", "view-hidden"},
        {"exclamationmark.triangle.fill", "dialog-warning"},
        {"square.and.arrow.down", "document-save"},
        {"gear", "preferences-system"},
        {"folder.fill", "folder"},
        {"folder.fill.badge.plus", "folder-new"},
        {"plus", "list-add"},
        {"minus", "list-remove"},
        {"photo", "image-x-generic"},
        {"magnifyingglass", "edit-find"},
    };
    return table;
}

}  // namespace

QStringList kzSymbolNames() {
    QStringList names;
    for (const auto& entry : themeNames()) {
        names.append(entry.first);
    }
    return names;
}

QString kzThemeIconName(const QString& symbol) {
    const auto found = themeNames().find(symbol);
    return found == themeNames().end() ? QString() : found->second;
}

QString kzSymbolFallbackPath(const QString& symbol) {
    // Only builds the path; an unknown symbol gets one too, so kzSymbolIcon() checks the table
    // first.
    return QStringLiteral(":/vistrel/symbols/%1.png").arg(symbol);
}

QIcon kzSymbolIcon(const QString& symbol) {
    const QString themeName = kzThemeIconName(symbol);
    if (themeName.isEmpty()) {
        return {};
    }
    if (QIcon::hasThemeIcon(themeName)) {
        return QIcon::fromTheme(themeName);
    }
    return QIcon(kzSymbolFallbackPath(symbol));
}

QPixmap kzSymbolPixmap(const QString& symbol, int side, const QColor& color,
                       std::optional<qreal> devicePixelRatio) {
    const QIcon icon = kzSymbolIcon(symbol);
    if (icon.isNull()) {
        return {};
    }
    const qreal ratio = devicePixelRatio.value_or(qGuiApp->devicePixelRatio());
    // The pixmap's size counts device pixels: side 16 at ratio 2 asks for 32 by 32.
    QPixmap pixmap = icon.pixmap(QSize(side, side), ratio);
    // A theme may hold only smaller sizes of the symbol.
    if (const QSize wanted = QSize(side, side) * ratio; pixmap.size() != wanted) {
        pixmap = pixmap.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Set again on the scaled copy so that it still measures `side` in logical pixels.
        pixmap.setDevicePixelRatio(ratio);
    }
    QPainter painter(&pixmap);
    // SourceIn keeps the alpha already in the pixmap and replaces its colour, so the fill colours
    // only the shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

}  // namespace vistrel
