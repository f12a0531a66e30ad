#include "platform/shared_library.h"

#include <dlfcn.h>

#include <system_error>
#include <utility>

namespace platform {

// Under the address sanitizer a library stays mapped: its process-wide objects, which are never
// destroyed, stay reachable for the leak check, and its frames stay symbolised in reports.
SharedLibrary::~SharedLibrary() {
#if !defined(__SANITIZE_ADDRESS__)
    if (handle_) dlclose(handle_);
#endif
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
}

SharedLibrary SharedLibrary::open(const std::filesystem::path& path, std::string& error) {
    SharedLibrary lib;
    // A name without a slash would make the loader search the library path instead of opening the
    // file named; an absolute path names exactly one file.
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(path, ec);
    if (ec) {
        error = "cannot load " + path.string() + ": " + ec.message();
        return lib;
    }
    lib.handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle_) {
        const char* e = dlerror();
        error = e ? e : "cannot load " + file.string();
    }
    return lib;
}

void* SharedLibrary::symbol(const char* name) const noexcept { return handle_ ? dlsym(handle_, name) : nullptr; }

ModuleEntry enterVst3Module(const SharedLibrary& library) {
    using Entry = bool (*)(void*);
    const auto entry = reinterpret_cast<Entry>(library.symbol(vst3ModuleEntryName()));
    if (!entry) return ModuleEntry::absent;
    return entry(library.nativeHandle()) ? ModuleEntry::entered : ModuleEntry::failed;
}

void exitVst3Module(const SharedLibrary& library) {
    using Exit = bool (*)();
    if (const auto exit = reinterpret_cast<Exit>(library.symbol("ModuleExit"))) exit();
}

const char* vst3ModuleEntryName() noexcept { return "ModuleEntry"; }

std::filesystem::path vst3BinaryInBundle(const std::filesystem::path& bundle) {
    std::error_code ec;
    if (!std::filesystem::is_directory(bundle, ec)) return bundle;
    return bundle / "Contents" / "x86_64-linux" / bundle.stem().concat(".so");
}

std::filesystem::path executablePath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

}  // namespace platform
