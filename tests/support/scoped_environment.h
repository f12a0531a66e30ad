#pragma once
// Sets (or, given null, removes) an environment variable for one scope and puts the old value back.
// Values are UTF-8. On Windows they go into the wide environment the code under test reads, and an
// empty value removes the variable, as Windows has no empty ones.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths.h"

namespace jsfx::test {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name), old_(platform::environment(name)) {
        set(value);
    }
    ScopedEnvironment(const char* name, const std::filesystem::path& value)
        : ScopedEnvironment(name, platform::utf8FromPath(value).c_str()) {}
    ~ScopedEnvironment() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // The variable that names the user's configuration folder on this system.
#ifdef _WIN32
    static constexpr const char* kConfigurationFolder = "APPDATA";
#else
    static constexpr const char* kConfigurationFolder = "XDG_CONFIG_HOME";
#endif

private:
    void set(const char* value) {
#ifdef _WIN32
        const std::filesystem::path name = platform::pathFromUtf8(name_);
        const std::filesystem::path text = platform::pathFromUtf8(value ? value : "");
        _wputenv_s(name.c_str(), text.c_str());
#else
        if (value) ::setenv(name_, value, 1);
        else ::unsetenv(name_);
#endif
    }

    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace jsfx::test
