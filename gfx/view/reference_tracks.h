#pragma once
// The files a gfx_open_req dialog hands to the program: chosen audio files, or the audio files
// directly inside a chosen folder, sorted by path.
#include <string>
#include <vector>

namespace jsfx::view {

// True for the audio extensions the dialog offers (compared in lower case).
bool isReferenceTrack(const std::string& path);
std::vector<std::string> referenceTracks(const std::vector<std::string>& chosen);

}  // namespace jsfx::view
