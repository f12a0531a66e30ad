// korvante editor where the plug-in's editor window is not built yet (Windows).
#include <cstdio>

#include "host/commands.h"

namespace korvante::host {

int editorCommand(const Arguments&) {
    std::fprintf(stderr, "korvante editor: the editor window is not available on this platform yet\n");
    return 1;
}

}  // namespace korvante::host
