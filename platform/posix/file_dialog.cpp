#include "platform/file_dialog.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace platform {
namespace {

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path candidate = std::filesystem::path(std::string(rest.substr(0, colon))) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

// Runs argv[0] with standard output on a pipe; its output, or nothing when it fails or is cancelled.
std::string runAndRead(std::vector<std::string> arguments) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0) break;
            output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(pipeFds[0]);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

std::vector<std::string> splitLines(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(std::string{separator, '\n'}, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> chooseFiles(const FileDialogRequest& request) {
    std::string patterns;
    for (const std::string& p : request.patterns) patterns += (patterns.empty() ? "" : " ") + p;
    if (onPath("zenity")) {
        std::vector<std::string> args{"zenity", "--file-selection", "--title=" + request.title};
        if (request.folder) args.push_back("--directory");
        else {
            args.push_back("--multiple");
            args.push_back("--separator=\n");
            if (!patterns.empty()) args.push_back("--file-filter=" + request.filterName + " | " + patterns);
        }
        return splitLines(runAndRead(args), '\n');
    }
    if (onPath("kdialog")) {
        std::vector<std::string> args{"kdialog", "--title", request.title};
        if (request.folder) {
            args.insert(args.end(), {"--getexistingdirectory", "."});
        } else {
            args.insert(args.end(), {"--getopenfilename", ".", patterns + "|" + request.filterName, "--multiple",
                                     "--separate-output"});
        }
        return splitLines(runAndRead(args), '\n');
    }
    return {};
}

}  // namespace platform
