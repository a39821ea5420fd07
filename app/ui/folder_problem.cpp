/*
 * Explains what is wrong with a folder path by testing for empty, then absent, then not a folder;
 * the first test that holds gives the text.
 */
#include "ui/folder_problem.h"

#include "corvella/fu_files.h"
#include "corvella/fu_list.h"
#include "corvella/qt_paths.h"

QString folderProblem(const std::string& path, const QString& what) {
    if (path.empty()) {
        return QStringLiteral("No %1 yet: drop one on the zone, or click it to choose one")
            .arg(what);
    }
    const QString shown = corvella::displayTextOfPath(path);
    if (!corvella::fu_fileExists(path)) {
        // Both places are filled in one pass, so a "%1" inside a name stays as it is.
        return QStringLiteral("The %1 is not there: %2").arg(what, shown);
    }
    if (!corvella::FUList::isFolder(path)) {
        return QStringLiteral("The %1 is a file, not a folder: %2").arg(what, shown);
    }
    return {};
}
