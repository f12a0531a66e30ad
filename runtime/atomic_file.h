#pragma once
// Replacing a file so that readers, and a crash, only ever see the old or the new contents whole.
#include <filesystem>
#include <string_view>

namespace jsfx {

// Creates `temporary` (in the same folder as `target`) anew, removing whatever file or link was left
// at that name, writes `bytes`, flushes them to the disk and closes it, then renames it over
// `target`. On any failure the temporary file is removed, `target` is left as it was and the result
// is false.
bool replaceFileAtomically(const std::filesystem::path& target, const std::filesystem::path& temporary,
                           std::string_view bytes);

// The same with a unique temporary name beside `target`.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace jsfx
