// The system's file-open dialog (IFileOpenDialog): several files with a type filter, or one folder.
#include "platform/file_dialog.h"

#include <windows.h>
#include <shobjidl.h>

#include "platform/win32/wide_text.h"

namespace platform {
namespace {

// Releases a COM interface pointer when it goes out of scope.
template <typename T>
struct ComRef {
    T* p = nullptr;
    ~ComRef() {
        if (p) p->Release();
    }
    T* operator->() const noexcept { return p; }
};

std::string pathOf(IShellItem* item) {
    wchar_t* path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return {};
    std::string utf8 = win32::utf8FromWide(path);
    CoTaskMemFree(path);
    return utf8;
}

}  // namespace

std::vector<std::string> chooseFiles(const FileDialogRequest& request) {
    // The host's UI thread usually has COM already; the dialog needs a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::vector<std::string> chosen;
    {
        ComRef<IFileOpenDialog> dialog;
        if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.p))))
            dialog.p = nullptr;
        if (dialog.p) {
            FILEOPENDIALOGOPTIONS options = 0;
            dialog->GetOptions(&options);
            options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
            options |= request.folder ? FOS_PICKFOLDERS : FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST;
            dialog->SetOptions(options);
            dialog->SetTitle(win32::wideFromUtf8(request.title).c_str());
            std::wstring name, patterns;
            if (!request.folder && !request.patterns.empty()) {
                name = win32::wideFromUtf8(request.filterName);
                for (const std::string& p : request.patterns) patterns += (patterns.empty() ? L"" : L";") + win32::wideFromUtf8(p);
                const COMDLG_FILTERSPEC filter{name.c_str(), patterns.c_str()};
                dialog->SetFileTypes(1, &filter);
            }
            // Owned by the active window, so it stays above the host and blocks it as a modal dialog.
            if (SUCCEEDED(dialog->Show(GetActiveWindow()))) {
                ComRef<IShellItemArray> items;
                if (SUCCEEDED(dialog->GetResults(&items.p)) && items.p) {
                    DWORD count = 0;
                    items->GetCount(&count);
                    for (DWORD i = 0; i < count; ++i) {
                        ComRef<IShellItem> item;
                        if (SUCCEEDED(items->GetItemAt(i, &item.p)) && item.p) {
                            std::string path = pathOf(item.p);
                            if (!path.empty()) chosen.push_back(std::move(path));
                        }
                    }
                }
            }
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return chosen;
}

}  // namespace platform
