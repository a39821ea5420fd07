#pragma once

#include <string>
#include <string_view>

namespace corvella {

// A value written in the syntax of a file format, or why it cannot be written there.
struct [[nodiscard]] FormattedText {
    // What goes in the file; empty when refused.
    std::string text{};
    // Why the value cannot be written, for a message; empty when it is written.
    std::string refusal{};
    explicit operator bool() const { return refusal.empty(); }
};

// The program of a desktop entry's Exec key (Exec=PROGRAM ARGUMENTS), as it is written in the
// file. A path holding a character the Desktop Entry format reserves (space, quotes, `\`, `$`,
// `;`, `~`, ...) is put in double quotes, inside which `"`, `` ` ``, `$` and `\` take a
// backslash; every backslash is then doubled, since the key is a string value. Refused: a control
// character (a newline would begin a key of its own), text that is not UTF-8, and `%`, which
// would have to be written "%%": launchers (GLib's) look for the program under that written name
// before they read it as "%", and find none.
//   desktopExecProgram("/usr/bin/brevand").text == "/usr/bin/brevand"
//   desktopExecProgram("/opt/My Apps/brevand").text == "\"/opt/My Apps/brevand\""
//   desktopExecProgram("/opt/a$b").text == "\"/opt/a\\\\$b\""       (the file holds "/opt/a\\$b")
//   desktopExecProgram("/opt/a\\b").text == "\"/opt/a\\\\\\\\b\""   (the file holds four)
//   desktopExecProgram("/opt/a\nb") and desktopExecProgram("/opt/100%/brevand") refused
FormattedText desktopExecProgram(std::string_view path);

// The program of a systemd unit's command line (ExecStart=PROGRAM ARGUMENTS), as it is written
// in the unit file (systemd.syntax(7), systemd.service(5)). A path holding a space is put in
// double quotes; `%` is written "%%", so no specifier is read; a path holding `$` leads the line
// with ":", so no variable is substituted in it (nor in its arguments). systemd runs only an
// absolute path without "//", "." or ".." parts or a trailing "/", in UTF-8, without quotes,
// backslashes or control characters: any other path is refused.
//   systemdExecProgram("/usr/bin/brevand-cli").text == "/usr/bin/brevand-cli"
//   systemdExecProgram("/opt/My Apps/bin/x").text == "\"/opt/My Apps/bin/x\""
//   systemdExecProgram("/opt/100%/x").text == "/opt/100%%/x"
//   systemdExecProgram("/opt/a$b/x").text == ":/opt/a$b/x"
//   systemdExecProgram("/opt/it's/x"), systemdExecProgram("/opt//x") and
//   systemdExecProgram("bin/x") refused
FormattedText systemdExecProgram(std::string_view path);

}  // namespace corvella
