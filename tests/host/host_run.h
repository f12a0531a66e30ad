#pragma once
// Runs the korvante host built beside the tests through the shell (POSIX), capturing its output, exit
// status and peak memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace korvante::host::test {

struct HostRun {
    int exitCode = -1;
    std::string output;      // standard output and standard error together
    long peakKilobytes = 0;  // the largest resident set of the shell and what it ran
};

// Runs `shellCommand` (our own paths and words only) with /bin/sh.
inline HostRun runShell(const std::string& shellCommand) {
    HostRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl("/bin/sh", "sh", "-c", shellCommand.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) == pid) {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakKilobytes = usage.ru_maxrss;
    }
    return run;
}

inline std::string quote(const std::string& s) { return "'" + s + "'"; }

// "korvante ARGS --module BUNDLE".
inline HostRun korvante(const std::string& args) {
    return runShell(quote(KORVANTE_TEST_HOST) + " " + args + " --module " + quote(KORVANTE_TEST_BUNDLE));
}

}  // namespace korvante::host::test
