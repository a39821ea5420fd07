/*
 * Checks how a program's path is written for two formats that start programs: the Exec key of a
 * desktop entry and ExecStart of a systemd unit. Each function returns a FormattedText that holds
 * either the text to write or a refusal, and that converts to true only for the first. A table for
 * each format gives the exact text, and separate tests fix the wording of refusals.
 */
#include "corvella/command_quoting.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvella {
namespace {

struct Case {
    std::string path;
    std::string written;  // empty when refused
};

// What the entry holds after "Exec=": the quoting of the Exec key, then the string value's
// doubled backslashes. That each reads back as the path through a real launcher is tested with
// the autostart entry.
TEST(DesktopExecProgram, QuotesWhatTheFormatReservesAndRefusesWhatItCannotHold) {
    // Two layers of escaping add up. A double quote in the path first becomes \" and then has that
    // backslash doubled, giving \\" in the entry; a single backslash becomes two, then four. A
    // space or an apostrophe needs only the surrounding quotes, while "=" and valid UTF-8 stay
    // bare.
    const std::vector<Case> cases = {
        {"/usr/bin/brevand", "/usr/bin/brevand"},
        {"/opt/My Apps/brevand", "\"/opt/My Apps/brevand\""},
        {"/opt/it's/brevand", "\"/opt/it's/brevand\""},
        {"/opt/a\"b/brevand", "\"/opt/a\\\\\"b/brevand\""},
        {"/opt/a$HOME/brevand", "\"/opt/a\\\\$HOME/brevand\""},
        {"/opt/a`b`/brevand", "\"/opt/a\\\\`b\\\\`/brevand\""},
        {"/opt/a\\b/brevand", "\"/opt/a\\\\\\\\b/brevand\""},
        {"/opt/~a;b&c|d<e>f*g?h#i(j)/brevand", "\"/opt/~a;b&c|d<e>f*g?h#i(j)/brevand\""},
        {"/opt/Lat\xc3\xa9in=1/brevand", "/opt/Lat\xc3\xa9in=1/brevand"},
        {"/opt/100%/brevand", ""},
        {"/opt/a\nExec=/bin/evil/brevand", ""},
        {"/opt/a\tb/brevand", ""},
        {"/opt/a\rb/brevand", ""},
        {"/opt/a\x7f/brevand", ""},
        {"/opt/Lat\xe9in/brevand", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FormattedText program = desktopExecProgram(c.path);
        EXPECT_EQ(program.text, c.written);
        EXPECT_EQ(static_cast<bool>(program), !c.written.empty()) << program.refusal;
    }
}

TEST(DesktopExecProgram, SaysWhyAPathIsRefused) {
    EXPECT_EQ(desktopExecProgram("/opt/a\nb").refusal,
              "a control character cannot be written in a desktop entry");
    EXPECT_EQ(desktopExecProgram("/opt/Lat\xe9in").refusal,
              "a name that is not UTF-8 cannot be written in a desktop entry");
    // Unlike in a unit, doubling the "%" is no way out here, so the message has to explain why.
    EXPECT_EQ(desktopExecProgram("/opt/100%").refusal,
              "a desktop entry cannot name a program whose path holds \"%\": launchers look for "
              "the program before they read \"%%\" as \"%\"");
}

// What the unit holds after "ExecStart=". systemd-analyze reads each back in the test of
// brevand_watch_unit.
TEST(SystemdExecProgram, QuotesSpacesEscapesSpecifiersAndRefusesWhatSystemdCannotRun) {
    // "%" is doubled so that systemd does not expand it as a specifier, but "$" stays single: the
    // leading ":" turns off variable substitution, and goes before the opening quote when there is
    // one. A path that is relative or not in plain form is refused, not tidied.
    const std::vector<Case> cases = {
        {"/usr/bin/brevand-cli", "/usr/bin/brevand-cli"},
        {"/opt/My Apps/bin/brevand-cli", "\"/opt/My Apps/bin/brevand-cli\""},
        {"/opt/100%/bin/brevand-cli", "/opt/100%%/bin/brevand-cli"},
        {"/opt/%h and %u/brevand-cli", "\"/opt/%%h and %%u/brevand-cli\""},
        {"/opt/a$HOME/brevand-cli", ":/opt/a$HOME/brevand-cli"},
        {"/opt/a ${HOME}/brevand-cli", ":\"/opt/a ${HOME}/brevand-cli\""},
        {"/opt/Lat\xc3\xa9in ~;#&|<>*?()`/brevand-cli",
         "\"/opt/Lat\xc3\xa9in ~;#&|<>*?()`/brevand-cli\""},
        {"/opt/it's/brevand-cli", ""},
        {"/opt/a\"b/brevand-cli", ""},
        {"/opt/a\\b/brevand-cli", ""},
        {"/opt/a\nb/brevand-cli", ""},
        {"/opt/a\x7f/brevand-cli", ""},
        {"/opt/Lat\xe9in/brevand-cli", ""},
        {"/opt//bin/brevand-cli", ""},
        {"/opt/./bin/brevand-cli", ""},
        {"/opt/../bin/brevand-cli", ""},
        {"/opt/bin/", ""},
        {"bin/brevand-cli", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FormattedText program = systemdExecProgram(c.path);
        EXPECT_EQ(program.text, c.written);
        EXPECT_EQ(static_cast<bool>(program), !c.written.empty()) << program.refusal;
    }
}

TEST(SystemdExecProgram, SaysWhyAPathIsRefused) {
    // The refusal is the reason alone, without the path; the messages of brevand_watch_unit put
    // the path before these same words.
    EXPECT_EQ(systemdExecProgram("/opt/a\nb").refusal,
              "a control character cannot be written in a systemd unit");
    EXPECT_EQ(systemdExecProgram("/opt/it's/x").refusal,
              "systemd runs no program whose path holds a quote or a backslash");
    EXPECT_EQ(systemdExecProgram("/opt//x").refusal,
              "systemd runs only an absolute path without \"//\", \".\" or \"..\" parts or a "
              "trailing \"/\"");
}

}  // namespace
}  // namespace corvella
