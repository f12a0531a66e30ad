#pragma once
// Loading a shared library (a plug-in module) and finding its symbols.
#include <filesystem>
#include <string>

namespace platform {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the file at `path` (made absolute first, so the loader never searches its library path for
    // a bare name); on failure returns an empty library and sets `error`.
    static SharedLibrary open(const std::filesystem::path& path, std::string& error);

    explicit operator bool() const noexcept { return handle_ != nullptr; }
    void* symbol(const char* name) const noexcept;
    void* nativeHandle() const noexcept { return handle_; }

private:
    void* handle_ = nullptr;
};

// A VST 3 module's entry and exit functions, which a host calls after loading the module and before
// unloading it: ModuleEntry (given the library's handle) and ModuleExit on Linux, InitDll and ExitDll
// on Windows.
enum class ModuleEntry { absent, entered, failed };
ModuleEntry enterVst3Module(const SharedLibrary& library);
// Calls the exit function when the module has one.
void exitVst3Module(const SharedLibrary& library);
// The entry function's name, for messages.
const char* vst3ModuleEntryName() noexcept;

// The file inside a VST 3 bundle that holds this platform's code; a plain file is returned as is.
std::filesystem::path vst3BinaryInBundle(const std::filesystem::path& bundle);

// Absolute path of the running executable (empty when unknown).
std::filesystem::path executablePath();

}  // namespace platform
