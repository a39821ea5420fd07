/*
 * Turns a symbol's name into a tinted picture read from the program's resources. kzSymbolPixmap()
 * gets its icon from kzSymbolIcon(), which checks the name against symbolNames() before building
 * the resource path. An unknown name therefore travels through as a null icon and ends as a null
 * pixmap.
 */
#include "vistrel/kz_symbols.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>

namespace vistrel {

namespace {

// Every symbol the kit draws a picture of (resources/draw_symbols.cpp).
const QStringList& symbolNames() {
    // Built once, on first use. A name added here needs a picture at its kzSymbolFallbackPath().
    static const QStringList names = {
        "exclamationmark.triangle.fill",
        "eye",
        "eye.slash",
        "folder.fill",
        "folder.fill.badge.plus",
        "gear",
        "magnifyingglass",
        "minus",
        "photo",
        "plus",
        "square.and.arrow.down",
        "star",
        "star.fill",
    };
    return names;
}

}  // namespace

QStringList kzSymbolNames() {
    return symbolNames();
}

QString kzSymbolFallbackPath(const QString& symbol) {
    return QStringLiteral(":/vistrel/symbols/%1.png").arg(symbol);
}

QIcon kzSymbolIcon(const QString& symbol) {
    // A QIcon made from a path is not null even when the file is absent, so the null result has to
    // come from this check.
    if (!symbolNames().contains(symbol)) {
        return {};
    }
    return QIcon(kzSymbolFallbackPath(symbol));
}

QPixmap kzSymbolPixmap(const QString& symbol, int side, const QColor& color,
                       std::optional<qreal> devicePixelRatio) {
    const QIcon icon = kzSymbolIcon(symbol);
    if (icon.isNull()) {
        return {};
    }
    // The argument of value_or() is evaluated even when a ratio is given, so the application
    // object must exist. A side of 16 at ratio 2 asks for 32 by 32 pixels.
    const qreal ratio = devicePixelRatio.value_or(qGuiApp->devicePixelRatio());
    QPixmap pixmap = icon.pixmap(QSize(side, side), ratio);
    // The picture is drawn at one size: scaled to the one asked for.
    if (const QSize wanted = QSize(side, side) * ratio; pixmap.size() != wanted) {
        pixmap = pixmap.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    QPainter painter(&pixmap);
    // SourceIn keeps the alpha already in the pixmap and replaces its colour, so the fill takes
    // the symbol's shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

}  // namespace vistrel
