#include "platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

bool openUrl(const std::string& url) {
    // Only web addresses; anything else (a file path, an option) is refused.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open returns quickly after starting the browser; reap it so no zombie is left.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
