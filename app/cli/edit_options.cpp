/*
 * Reads the arguments of an edit in two passes and applies the result to a workflow. The first
 * pass takes the options that only edit knows, through tables of setters that write into one
 * WorkflowEdit, and puts the remaining arguments aside in their order. The second gives those to
 * add's parser, after which the two sets of switches are merged. Nothing touches a workflow until
 * applyTo, which changes only what was given.
 */
#include "cli/edit_options.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include <QString>

#include "corvella/file_url.h"

namespace {

// The seconds a watch-folder interval may be given as.
constexpr double longestInterval = 1e6;

std::optional<bool> onOff(const std::string& value) {
    if (value == "on") {
        return true;
    }
    if (value == "off") {
        return false;
    }
    return std::nullopt;
}

std::optional<double> secondsNamed(const std::string& value) {
    bool isNumber = false;
    const double seconds = QString::fromStdString(value).toDouble(&isNumber);
    // The finite check is needed for NaN, which would pass both comparisons. 0 and 1000000
    // themselves are accepted.
    if (!isNumber || !std::isfinite(seconds) || seconds < 0 || seconds > longestInterval) {
        return std::nullopt;
    }
    return seconds;
}

// "png, .JPG,,gif" == {"png", "JPG", "gif"}
std::vector<std::string> extensionList(const std::string& value) {
    std::vector<std::string> extensions;
    for (const QString& part : QString::fromStdString(value).split(',')) {
        QString extension = part.trimmed();
        while (extension.startsWith('.')) {
            extension.remove(0, 1);
        }
        // Empty parts are dropped, so an empty value gives an empty list, which stands for any
        // extension.
        if (!extension.isEmpty()) {
            extensions.push_back(extension.toStdString());
        }
    }
    return extensions;
}

}  // namespace

void WorkflowEdit::applyTo(BRVWorkflow& workflow) const {
    auto& destinations = workflow.destFolderList;
    // Removal comes before options.applyTo appends, so a folder both removed and added in one edit
    // ends up in the list, at its end. The paths are compared as plain text; a destination without
    // a URL stays, and a path that matches none changes nothing.
    for (const std::string& removed : removedDestinations) {
        std::erase_if(destinations, [&removed](const BRVDestFolder& destination) {
            return destination.destinationFolderUrl &&
                   destination.destinationFolderUrl->path() == removed;
        });
    }
    options.applyTo(workflow);
    // An option that was not given writes the field's present value back, which leaves it as it
    // was. A given but empty description is a value and clears the old one.
    workflow.name = name.value_or(workflow.name);
    workflow.color = color.value_or(workflow.color);
    workflow.description = description.value_or(workflow.description);
    workflow.favorite = favourite.value_or(workflow.favorite);
    workflow.hidden = hiddenInList.value_or(workflow.hidden);
    // The workflow must have a watch folder object, as it is dereferenced even when no watch
    // option was given.
    corvella::KZWatchFolder& watch = *workflow.watchFolder();
    if (watchFolder) {
        watch.setUrl(corvella::url(*watchFolder));
        watch.setActive(true);
    }
    // The parser refuses both options together; in an edit filled in otherwise, off wins because
    // it is applied last.
    if (watchOff) {
        watch.setActive(false);
    }
    if (watchInterval) {
        watch.setPollingInterval(*watchInterval);
    }
    if (watchSettle) {
        watch.setModificationDateInterval(*watchSettle);
    }
    if (watchSubfolders) {
        watch.setSearchInSubfolders(*watchSubfolders);
    }
    if (watchHidden) {
        watch.setSearchInHiddenFolders(*watchHidden);
    }
    // The conditions are set as a whole, so the present ones are read first and only the given
    // parts replaced: a new extension list leaves the name condition alone. An empty list is still
    // a given value and replaces the old extensions.
    if (watchExtensions || watchNameContains) {
        corvella::KZWatchFolder::Conditions conditions = watch.conditions();
        conditions.extensions = watchExtensions.value_or(conditions.extensions);
        conditions.nameContains = watchNameContains.value_or(conditions.nameContains);
        watch.setConditions(conditions);
    }
}

EditParseResult parseEditArguments(const std::vector<std::string>& arguments) {
    // The setters below keep references to fields of this object, so it has to stay in place until
    // the last of them has run; it is moved out only in the final return.
    WorkflowEdit edit;
    using Setter = std::function<std::string(const std::string&)>;  // returns an error or ""
    const auto switchOf = [](std::optional<bool>& field, const std::string& option) {
        // The option's name is captured by value, as the setter runs after switchOf has returned;
        // the field is captured by reference, so that the value lands in `edit`. A value that
        // cannot be read leaves the field empty, and that is what yields the error.
        return Setter([&field, option](const std::string& v) {
            field = onOff(v);
            return field ? std::string() : option + " needs on or off, not \"" + v + "\"";
        });
    };
    const auto secondsOf = [](std::optional<double>& field, const std::string& option) {
        return Setter([&field, option](const std::string& v) {
            field = secondsNamed(v);
            return field
                       ? std::string()
                       : option + " needs a number of seconds from 0 to 1000000, not \"" + v + "\"";
        });
    };
    const auto textOf = [](std::optional<std::string>& field) {
        return Setter([&field](const std::string& v) {
            field = v;
            return std::string();
        });
    };
    const std::map<std::string, Setter> valued = {
        {"--name",
         [&](const std::string& v) {
             edit.name = v;
             return v.empty() ? std::string("--name needs a name that is not empty")
                              : std::string();
         }},
        {"--color",
         [&](const std::string& v) {
             edit.color = vistrel::KZColor::fromHex(v);
             return edit.color ? std::string()
                               : "--color needs a colour as #RRGGBB, not \"" + v + "\"";
         }},
        {"--description", textOf(edit.description)},
        {"--favourite", switchOf(edit.favourite, "--favourite")},
        {"--hidden-in-list", switchOf(edit.hiddenInList, "--hidden-in-list")},
        {"--dest-remove",
         [&](const std::string& v) {
             // The path is made absolute because applyTo compares it with the destination's whole
             // path. Repeated uses add up here, while repeating another option with a value keeps
             // the last one.
             edit.removedDestinations.push_back(absolutePath(v));
             return std::string();
         }},
        {"--watch",
         [&](const std::string& v) {
             edit.watchFolder = absolutePath(v);
             return std::string();
         }},
        {"--watch-interval", secondsOf(edit.watchInterval, "--watch-interval")},
        {"--watch-settle", secondsOf(edit.watchSettle, "--watch-settle")},
        {"--watch-subfolders", switchOf(edit.watchSubfolders, "--watch-subfolders")},
        {"--watch-hidden", switchOf(edit.watchHidden, "--watch-hidden")},
        {"--watch-extensions",
         [&](const std::string& v) {
             edit.watchExtensions = extensionList(v);
             return std::string();
         }},
        {"--watch-name-contains", textOf(edit.watchNameContains)},
    };
    const std::map<std::string, std::function<void()>> flags = {
        {"--backup", [&] { edit.options.backup = true; }},
        {"--no-zip", [&] { edit.options.zip = false; }},
        {"--no-hidden", [&] { edit.options.hidden = false; }},
        {"--no-replace-read-only", [&] { edit.options.replaceReadOnly = false; }},
        {"--watch-off", [&] { edit.watchOff = true; }},
        {"--create", [&] { edit.createFolders = true; }},
    };
    // Edit's own options are taken here; add's, and the words, are left to its parser.
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // The "--" goes along with the words after it, so that add's parser also stops reading
            // options there: {"--backup", "--", "--watch"} sets backup and leaves {"--",
            // "--watch"}.
            rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.end());
            break;
        }
        if (argument == "--dest-add") {
            rest.emplace_back("--dest");  // add's --dest, its place among them kept
        } else if (const auto flag = flags.find(argument); flag != flags.end()) {
            flag->second();
        } else if (const auto setter = valued.find(argument); setter != valued.end()) {
            if (i + 1 >= arguments.size()) {
                return {std::nullopt, {}, argument + " needs a value"};
            }
            // The next argument is taken as the value whatever it looks like, so "--name --backup"
            // sets the name "--backup". The increment keeps the loop from reading it again as an
            // option.
            if (std::string error = setter->second(arguments[++i]); !error.empty()) {
                return {std::nullopt, {}, error};
            }
        } else {
            rest.push_back(argument);
        }
    }
    // Checked after the loop because the two may come in either order.
    if (edit.watchFolder && edit.watchOff) {
        return {std::nullopt, {}, "give --watch DIR or --watch-off, not both"};
    }
    ParseResult parsed = parseWorkflowArguments(rest, AcceptedOptions::workflowOptions);
    if (!parsed.parsed) {
        return {std::nullopt, {}, parsed.error};
    }
    // Counted only now, since add's parser is what tells words from options and their values.
    if (parsed.parsed->words.size() != 1) {
        return {std::nullopt, {}, "give exactly one WORKFLOW (name or id)"};
    }
    WorkflowOptions& options = parsed.parsed->options;
    // add's switches set one way, edit's the other: both given contradict each other.
    const std::pair<std::optional<bool>*, std::optional<bool>*> switches[] = {
        {&options.backup, &edit.options.backup},
        {&options.zip, &edit.options.zip},
        {&options.hidden, &edit.options.hidden},
        {&options.replaceReadOnly, &edit.options.replaceReadOnly}};
    // Edit's flags were collected in edit.options and add's in `options`, so a contradiction shows
    // as both being set. With "--backup" alone, options.backup is empty and takes the true from
    // edit.options.backup.
    for (const auto& [added, edited] : switches) {
        if (added->has_value() && edited->has_value()) {
            return {std::nullopt, {}, "an option and its opposite are both given"};
        }
        if (edited->has_value()) {
            *added = *edited;
        }
    }
    // Must follow the merge: this overwrites the flags collected in edit.options with the full
    // set, which also holds what only add's parser read, such as the destinations.
    edit.options = options;
    return {std::move(edit), parsed.parsed->words.front(), {}};
}
