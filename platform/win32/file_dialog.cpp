#include "platform/file_dialog.h"

namespace platform {

// The Windows dialog arrives with the Windows editor window.
std::vector<std::string> chooseFiles(const FileDialogRequest&) { return {}; }

}  // namespace platform
