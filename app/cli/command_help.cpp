/*
 * Builds the usage texts by joining a fixed table of synopses and summaries with the options that
 * optionsOf gives for a command. commandUsage prints one table entry with its options;
 * programUsage walks the whole table, then lists the options of replace and those that edit has
 * beyond them. Both lay options out through optionLines, so their columns match. optionWords and
 * asksForHelp use the options alone, without the table.
 */
#include "cli/command_help.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The views point at string literals, which live as long as the program. takesWords comes last so
// that an entry can leave it out and get true.
struct CommandText {
    OptionsOf command;
    std::string_view synopsis;  // after "brevand-cli "
    std::string_view summary;   // lines of what it does
    bool takesWords = true;     // whether NAMEs or PATHs follow its options
};
// programUsage prints the commands in this order. A line break inside a summary starts a new line,
// which indented() gives its indentation, so the texts here hold none.
constexpr std::array commandTexts = {
    CommandText{OptionsOf::replace, "replace --search DIR [OPTIONS] PATH...",
                "Overwrites every file under DIR named like a dropped PATH with that file.\n"
                "Folders among the PATHs are applied file by file and removed when left empty."},
    CommandText{OptionsOf::add, "add NAME --search DIR [OPTIONS]",
                "Adds a stored workflow (as the desktop application shows it) and prints its id."},
    CommandText{OptionsOf::list, "list [--names | --json]",
                "One line per stored workflow: name, id, search folder, enabled, statistics.",
                false},
    CommandText{OptionsOf::show, "show WORKFLOW [--json]",
                "Every setting of a stored workflow (a name or an id)."},
    CommandText{OptionsOf::edit, "edit WORKFLOW [OPTIONS]",
                "Changes a stored workflow: the options of add and edit's own."},
    CommandText{OptionsOf::remove, "remove WORKFLOW [--yes]",
                "Removes a stored workflow after asking on the terminal."},
    CommandText{OptionsOf::exportList, "export [WORKFLOW...] [--output FILE]",
                "Writes the workflows named (all when none is) as a JSON list."},
    CommandText{OptionsOf::importList, "import FILE",
                "Adds the workflows of a list export wrote, under new ids (names kept, statistics\n"
                "cleared, watch folders off), and prints their ids."},
    CommandText{OptionsOf::run, "run [OPTIONS] WORKFLOW PATH...",
                "Runs the stored workflow (a name or an id) on the PATHs; its statistics grow."},
    CommandText{OptionsOf::history, "history [WORKFLOW] [--json]",
                "Lists the recorded batches, newest first: id, time, workflow, what they did,\n"
                "failures, where the originals are kept, whether they can be undone."},
    CommandText{
        OptionsOf::undo, "undo BATCH | undo --last WORKFLOW",
        "Puts back the originals a batch replaced (from its backup), removes its copies and\n"
        "brings back the dropped files it moved; files changed since are left alone."},
    CommandText{OptionsOf::watch, "watch",
                "Keeps every active watch folder of the stored workflows working until Ctrl-C.",
                false},
};

// The result of find is dereferenced without a test for the end, so each command passed in must
// have an entry in commandTexts. Add the entry together with a new OptionsOf value.
const CommandText& textOf(OptionsOf command) {
    return *std::ranges::find(commandTexts, command, &CommandText::command);
}

// The width the help of an option is wrapped to, and where it starts.
constexpr std::size_t lineWidth = 79;
constexpr std::size_t helpColumn = 28;

// `left` ("  -n, --dry-run"), then `help` from helpColumn on, wrapped at word ends to
// lineWidth.
std::string optionLines(std::string line, std::string_view help) {
    std::string lines;
    // Pads the line to helpColumn and keeps at least two spaces before the help. A left part of 26
    // characters shares its line with the help; one of 27 gets a line of its own, and the help
    // starts on the next.
    const auto startHelpLine = [&line, &lines] {
        if (line.size() + 2 > helpColumn) {
            lines += line + "\n";
            line.clear();
        }
        line.resize(helpColumn, ' ');
    };
    startHelpLine();
    bool lineHasWord = false;
    while (!help.empty()) {
        const std::size_t end = std::min(help.find(' '), help.size());
        const std::string_view word = help.substr(0, end);
        // The 1 counts the space before the word. On a line of 70 characters a word of 8 still
        // fits, making 79, and a word of 9 wraps. The first word of a line is placed without this
        // test, so a word too long for the column sticks out instead of wrapping again and again.
        if (lineHasWord && line.size() + 1 + word.size() > lineWidth) {
            lines += line + "\n";
            line.clear();
            startHelpLine();
            lineHasWord = false;
        }
        line += (lineHasWord ? " " : "") + std::string(word);
        lineHasWord = true;
        // The last word has no space after it, so end + 1 would pass the end of the view, which
        // remove_prefix does not allow.
        help.remove_prefix(std::min(end + 1, help.size()));
    }
    // The line being filled has not been added yet, so it goes in here; with an empty help this is
    // just the padded left part.
    return lines + line + "\n";
}

// "  -n, --dry-run" or "      --search DIR", and its help.
std::string optionLines(const OptionDescription& option) {
    // A shortName of 0 means there is none. The six spaces are as wide as "  -n, ", which keeps
    // the long names in one column.
    std::string left =
        option.shortName != 0 ? std::string("  -") + option.shortName + ", " : "      ";
    left += option.name;
    if (!option.valueName.empty()) {
        left += " " + std::string(option.valueName);
    }
    return optionLines(std::move(left), option.help);
}

// Built once, at program start, and shared by both usage texts. It is made from literals and
// compile-time constants, so it does not depend on the initialisation of another file.
const std::string endOfOptions =
    optionLines("  --",
                "ends the options: every word after it is a NAME or PATH (a value never "
                "begins with --: write ./--x for a path so named)");

// The summary's lines, each indented by `indent`.
std::string indented(std::string_view summary, std::string_view indent) {
    std::string lines;
    // Each turn takes one line and its break. "a\nb" with an indent of two spaces gives "  a\n
    // b\n"; an empty summary gives nothing, and a break at the very end adds no blank line.
    while (!summary.empty()) {
        const std::size_t end = std::min(summary.find('\n'), summary.size());
        lines += std::string(indent) + std::string(summary.substr(0, end)) + "\n";
        summary.remove_prefix(std::min(end + 1, summary.size()));
    }
    return lines;
}

bool isHelp(const OptionDescription& option) {
    return option.name == "--help";
}

}  // namespace

std::string commandUsage(OptionsOf command) {
    const CommandText& text = textOf(command);
    std::string usage = "Usage: brevand-cli " + std::string(text.synopsis) + "\n" +
                        indented(text.summary, "") + "\nOptions:\n";
    for (const OptionDescription& option : optionsOf(command)) {
        usage += optionLines(option);
    }
    // The "--" entry speaks of NAMEs and PATHs, so it is left out for commands that take none.
    return text.takesWords ? usage + endOfOptions : usage;
}

std::string programUsage() {
    std::string usage = "Usage:\n";
    for (const CommandText& text : commandTexts) {
        usage +=
            "  brevand-cli " + std::string(text.synopsis) + "\n" + indented(text.summary, "      ");
    }
    usage +=
        "  brevand-cli help COMMAND | brevand-cli COMMAND --help\n"
        "      The usage of one command, with every option it takes.\n"
        "  brevand-cli --help | --version\n"
        "\nOptions of replace (add and edit take its workflow options, run its batch options):\n";
    // Kept whole, --help included, because the edit section below compares against it; --help is
    // skipped only while printing, as the lines above already tell of it.
    const std::vector<OptionDescription> replaceOptions = optionsOf(OptionsOf::replace);
    for (const OptionDescription& option : replaceOptions) {
        if (!isHelp(option)) {
            usage += optionLines(option);
        }
    }
    usage += endOfOptions + "\nEdit options (edit only):\n";
    for (const OptionDescription& option : optionsOf(OptionsOf::edit)) {
        // Options are compared by long name alone, so an option edit shares with replace is not
        // repeated, even if its help text differs.
        const bool ofReplace = std::ranges::any_of(
            replaceOptions,
            [&option](const OptionDescription& other) { return other.name == option.name; });
        if (!ofReplace) {
            usage += optionLines(option);
        }
    }
    return usage +
           "\nExit status: 0 done, 1 a file operation of replace or run failed (each one is "
           "printed),\n"
           "a dry run would refuse something, undo left a file as it is, or the output could not\n"
           "be written, 2 a usage error, a missing search folder, an unknown workflow, a dropped\n"
           "folder that is the search folder or holds it, a search folder that is the root or\n"
           "home folder without --yes (each refused before anything changes), or a batch that is\n"
           "not in the history or cannot be undone, 130 a batch or undo stopped by Ctrl-C (at its\n"
           "next safe point, between files; a second Ctrl-C quits at once).\n";
}

std::string optionWords(OptionsOf command) {
    // Two strings let a single pass over the options put every long name before the first short
    // one.
    std::string longWords;
    std::string shortWords;
    for (const OptionDescription& option : optionsOf(command)) {
        longWords += std::string(option.name) + "\n";
        if (option.shortName != 0) {
            shortWords += std::string("-") + option.shortName + "\n";
        }
    }
    return longWords + shortWords;
}

bool asksForHelp(const std::vector<std::string>& arguments, OptionsOf command) {
    const CommandArgumentsResult result = readCommandArguments(arguments, command);
    // Arguments that cannot be read count as not asking for help, and the error text that came
    // with them is dropped here.
    return result.read && result.read->help == HelpRequest::asked;
}
