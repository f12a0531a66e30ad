#pragma once
// The local file paths in a text/uri-list, the list of URIs a drag and drop carries on X11. Pure
// code, for the XDND target and its tests.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One path per file: URI that names this machine (no host, "localhost" or `hostName`), in the
// list's order, percent-decoded into the path's bytes (UTF-8 as the desktop sends it). Lines are
// separated by CR LF (a bare LF is taken too); lines starting with '#' are comments. URIs of other
// schemes or machines, relative paths and escapes that are malformed or decode to NUL or '/' give
// nothing.
std::vector<std::string> localPathsFromUriList(std::string_view list, std::string_view hostName);

}  // namespace platform
