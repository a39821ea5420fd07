#pragma once

#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace testsupport {

// Whether strace ended `process` (run under it) by killing its program: strace reports the kill
// as its own death by the same signal.
inline bool killedByStrace(const QProcess& process) {
    return process.exitStatus() == QProcess::CrashExit || process.exitCode() == 128 + 9;
}

// Why strace cannot trace a program here and tamper with its calls (missing, or ptrace not
// permitted); empty when it can. A test that needs it skips with the reason.
inline std::string straceProblem() {
    if (QStandardPaths::findExecutable("strace").isEmpty()) {
        return "strace is not installed (Debian package strace)";
    }
    QProcess probe;
    probe.start("strace",
                {"-f", "-qq", "-o", "/dev/null", "-e", "inject=exit_group:signal=KILL", "true"});
    probe.waitForFinished(30000);
    return killedByStrace(probe) ? std::string()
                                 : "strace cannot trace and kill a program here (ptrace not "
                                   "permitted?)";
}

// Makes `environment` fit for a program run under strace: LeakSanitizer cannot work while its
// program is traced and fails it at its exit, so a sanitizer build's leak check is turned off.
inline void leaveLeakCheckOff(QProcessEnvironment& environment) {
    const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       options.isEmpty() ? QStringLiteral("detect_leaks=0")
                                         : options + QStringLiteral(":detect_leaks=0"));
}

}  // namespace testsupport
