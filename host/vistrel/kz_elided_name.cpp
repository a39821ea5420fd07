#include "vistrel/kz_elided_name.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace vistrel {

namespace {

// Where a trailing note in parentheses starts (at its space); -1 when the name has none.
qsizetype noteStart(const QString& name) {
    static const QRegularExpression note(QStringLiteral("\\s\\([^()]*\\)$"));
    const QRegularExpressionMatch found = note.match(name);
    return found.hasMatch() && found.capturedStart() > 0 ? found.capturedStart() : -1;
}

}  // namespace

QString elidedName(const QFontMetrics& metrics, const QString& name, int width) {
    if (metrics.horizontalAdvance(name) <= width) {
        return name;
    }
    const qsizetype start = noteStart(name);
    if (start < 0) {
        return metrics.elidedText(name, Qt::ElideRight, width);
    }
    const QString note = name.mid(start);
    const QString head = metrics.elidedText(name.left(start), Qt::ElideRight,
                                            width - metrics.horizontalAdvance(note));
    // Room for "…" alone, or none at all, tells nothing of the name: cut the whole.
    if (head.isEmpty() || head == QStringLiteral("…")) {
        return metrics.elidedText(name, Qt::ElideRight, width);
    }
    return head + note;
}

}  // namespace vistrel
