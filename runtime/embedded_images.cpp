#include "runtime/embedded_images.h"

#include <span>
#include <string>
#include <string_view>

#include "runtime/program.h"

namespace jsfx {

namespace {

std::string_view afterLast(std::string_view path, std::string_view separators) {
    const std::size_t cut = path.find_last_of(separators);
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

const EmbeddedImage* findEmbeddedImage(const Program& program, double file) {
    if (program.imageTable == nullptr || program.imageCount <= 0) return nullptr;
    const std::span<const EmbeddedImage> table(static_cast<const EmbeddedImage*>(program.imageTable),
                                               static_cast<std::size_t>(program.imageCount));
    for (const EmbeddedImage& entry : table) {
        if (static_cast<double>(entry.id) == file) return &entry;
    }
    const std::string* path = program.strings.read(file);
    if (path == nullptr || path->empty()) return nullptr;
    // Only the file name counts: the program's source may name the image inside any folder.
    const std::string_view wanted = afterLast(*path, "/\\");
    for (const EmbeddedImage& entry : table) {
        if (entry.name != nullptr && afterLast(entry.name, "/") == wanted) return &entry;
    }
    return nullptr;
}

}  // namespace jsfx
