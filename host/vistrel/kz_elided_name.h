#pragma once

#include <QString>

class QFontMetrics;

namespace vistrel {

// `name` cut to `width` pixels with "…" at its end, keeping a trailing note in parentheses whole
// (" (copy)", " (copy 2)"), so that a copy stays told from its original: the text before the
// note is cut instead. A note that leaves no room for a letter before it is cut as the rest is.
//   elidedName(metrics, "Website Assets (copy)", narrow) == "Websi… (copy)"
//   elidedName(metrics, "Website Assets", narrow) == "Website A…"
[[nodiscard]] QString elidedName(const QFontMetrics& metrics, const QString& name, int width);

}  // namespace vistrel
