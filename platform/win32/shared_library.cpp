#include "platform/shared_library.h"

#include <windows.h>

#include <system_error>
#include <utility>

#include "platform/win32/wide_text.h"

namespace platform {

namespace {

HMODULE moduleOf(void* handle) { return static_cast<HMODULE>(handle); }

// The system's text for the calling thread's last error, without the trailing line break.
std::string lastErrorText() {
    const DWORD code = GetLastError();
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : win32::utf8FromWide(text);
}

}  // namespace

SharedLibrary::~SharedLibrary() {
    if (handle_) FreeLibrary(moduleOf(handle_));
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
}

SharedLibrary SharedLibrary::open(const std::filesystem::path& path, std::string& error) {
    SharedLibrary lib;
    // A bare name would make the loader search its path; an absolute path names exactly one file.
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(path, ec);
    if (ec) {
        error = "cannot load " + win32::utf8FromWide(path.native()) + ": " + ec.message();
        return lib;
    }
    lib.handle_ = LoadLibraryW(file.c_str());
    if (!lib.handle_) error = "cannot load " + win32::utf8FromWide(file.native()) + ": " + lastErrorText();
    return lib;
}

void* SharedLibrary::symbol(const char* name) const noexcept {
    if (!handle_) return nullptr;
    // Callers cast the address back to the function type they expect.
    return reinterpret_cast<void*>(GetProcAddress(moduleOf(handle_), name));
}

ModuleEntry enterVst3Module(const SharedLibrary& library) {
    using Entry = bool (*)();
    const auto entry = reinterpret_cast<Entry>(library.symbol(vst3ModuleEntryName()));
    if (!entry) return ModuleEntry::absent;
    return entry() ? ModuleEntry::entered : ModuleEntry::failed;
}

void exitVst3Module(const SharedLibrary& library) {
    using Exit = bool (*)();
    if (const auto exit = reinterpret_cast<Exit>(library.symbol("ExitDll"))) exit();
}

const char* vst3ModuleEntryName() noexcept { return "InitDll"; }

std::filesystem::path vst3BinaryInBundle(const std::filesystem::path& bundle) {
    std::error_code ec;
    if (!std::filesystem::is_directory(bundle, ec)) return bundle;
    const std::filesystem::path folder = bundle.has_filename() ? bundle : bundle.parent_path();
    return folder / L"Contents" / L"x86_64-win" / folder.stem().concat(L".vst3");
}

std::filesystem::path executablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return {};
        if (length < size) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        if (buffer.size() >= 32768) return {};  // the longest path Windows has
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
