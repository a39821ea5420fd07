/*
 * Decides by name alone whether a file passes a watch folder's filter: first the text it must
 * contain, then its extension.
 */
#include "corvella/watch_folder_conditions.h"

#include <algorithm>

#include <QString>

namespace corvella {

namespace {

QString withoutLeadingDot(const std::string& extension) {
    QString text = QString::fromStdString(extension);
    return text.startsWith('.') ? text.mid(1) : text;
}

}  // namespace

bool WatchFolderConditions::accepts(const std::string& fileName) const {
    const QString name = QString::fromStdString(fileName);
    // An empty nameContains is contained in every name, so it needs no case of its own.
    if (!name.contains(QString::fromStdString(nameContains), Qt::CaseInsensitive)) {
        return false;
    }
    if (extensions.empty()) {
        return true;
    }
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0) {
        return false;
    }
    // Only the last extension counts: "a.tar.gz" matches "gz" but not "tar.gz".
    const QString suffix = name.mid(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
        return suffix.compare(withoutLeadingDot(extension), Qt::CaseInsensitive) == 0;
    });
}

}  // namespace corvella
