/*
 * Carries the changes given to an edit command from its arguments into a workflow.
 * parseEditArguments reads and checks the arguments without touching a workflow; applyTo then
 * overwrites the fields that were given and leaves the others.
 */
#include "cli/edit_options.h"

#include <algorithm>
#include <utility>

#include "cli/internal/option_reader.h"
#include "corvella/file_url.h"

void WorkflowEdit::applyTo(BRVWorkflow& workflow) const {
    auto& destinations = workflow.destFolderList;
    // Removals come before options.applyTo adds anything, so a folder both removed and added in
    // one edit stays in the list. Paths must match exactly, and a destination without a URL is
    // kept.
    for (const std::string& removed : removedDestinations) {
        std::erase_if(destinations, [&removed](const BRVDestFolder& destination) {
            return destination.destinationFolderUrl &&
                   destination.destinationFolderUrl->path() == removed;
        });
    }
    for (const std::string& removed : removedExcludePatterns) {
        std::erase(workflow.preferences.excludePatterns, removed);
    }
    options.applyTo(workflow);
    // Falling back to the current value leaves a field that was not given unchanged. An empty text
    // that was given still counts as a value and replaces the old one.
    workflow.name = name.value_or(workflow.name);
    workflow.color = color.value_or(workflow.color);
    workflow.description = description.value_or(workflow.description);
    workflow.favorite = favourite.value_or(workflow.favorite);
    workflow.hidden = hiddenInList.value_or(workflow.hidden);
    corvella::KZWatchFolder::Setup& watch = workflow.watchFolder;
    if (watchFolder) {
        watch.url = corvella::url(*watchFolder);
        watch.active = true;
    }
    // Tested after watchFolder, so off wins if a caller sets both. The URL is kept, and only the
    // active flag changes.
    if (watchOff) {
        watch.active = false;
    }
    watch.pollingInterval = watchInterval.value_or(watch.pollingInterval);
    watch.modificationDateInterval = watchSettle.value_or(watch.modificationDateInterval);
    watch.searchInSubfolders = watchSubfolders.value_or(watch.searchInSubfolders);
    watch.searchInHiddenFolders = watchHidden.value_or(watch.searchInHiddenFolders);
    watch.conditions.extensions = watchExtensions.value_or(watch.conditions.extensions);
    watch.conditions.nameContains = watchNameContains.value_or(watch.conditions.nameContains);
}

EditParseResult parseEditArguments(const std::vector<std::string>& arguments) {
    CommandArgumentsResult result = readCommandArguments(arguments, OptionsOf::edit);
    if (!result.read) {
        return {std::nullopt, {}, std::move(result.error)};
    }
    CommandArguments& read = *result.read;
    // Checked before the words are counted, so this conflict is the error told when both are
    // wrong.
    if (read.edit.watchFolder && read.edit.watchOff) {
        return {std::nullopt, {}, "give --watch DIR or --watch-off, not both"};
    }
    // No word is refused as well as two, which makes front() below valid.
    if (read.words.size() != 1) {
        return {std::nullopt, {}, "give exactly one WORKFLOW (name or id)"};
    }
    return {std::move(read.edit), read.words.front(), {}};
}
