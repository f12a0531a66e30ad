#pragma once
// Runs the korvante host built beside the tests through the shell (POSIX), capturing its output, exit
// status and peak memory, in a temporary folder rather than wherever the tests were started.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace korvante::host::test {

// The folder the host runs in unless a test names its own: a fresh one per test program, removed at
// its end, so that nothing a command line writes by a relative name lands in the source tree.
inline const std::filesystem::path& scratchFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() : path(std::filesystem::temp_directory_path() / ("korvante-host-" + std::to_string(::getpid()))) {
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

struct HostRun {
    int exitCode = -1;
    std::string output;      // standard output and standard error together
    long peakKilobytes = 0;  // the largest resident set of the shell and what it ran
};

// Runs `shellCommand` (our own paths and words only) with /bin/sh in `workingFolder`.
inline HostRun runShell(const std::string& shellCommand, const std::filesystem::path& workingFolder = scratchFolder()) {
    HostRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(workingFolder.c_str()) != 0) ::_exit(127);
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

// "korvante ARGS --module BUNDLE" in `workingFolder`.
inline HostRun korvante(const std::string& args, const std::filesystem::path& workingFolder = scratchFolder()) {
    return runShell(quote(KORVANTE_TEST_HOST) + " " + args + " --module " + quote(KORVANTE_TEST_BUNDLE), workingFolder);
}

}  // namespace korvante::host::test
