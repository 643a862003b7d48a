// SPDX-License-Identifier: MIT
// ledcfg-path: puts a folder on the machine's PATH, or takes it off again,
// for the installer. NSIS holds strings of at most 1,024 characters, and a
// PATH longer than that, which many machines have, would be cut short.
//   ledcfg-path add|remove FOLDER
// Exit 0 when done (or nothing was to do), 1 when the PATH could not be read
// or written, 2 for a usage error.
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kEnvironment[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// A folder as PATH entries name it: case and a closing backslash aside.
std::wstring Folded(std::wstring folder) {
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  CharLowerBuffW(folder.data(), DWORD(folder.size()));
  return folder;
}

std::vector<std::wstring> Entries(const std::wstring& path) {
  std::vector<std::wstring> entries;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find(L';', start);
    const std::wstring entry = path.substr(start, end == std::wstring::npos ? end : end - start);
    if (!entry.empty()) entries.push_back(entry);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return entries;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || (std::wstring(argv[1]) != L"add" && std::wstring(argv[1]) != L"remove")) {
    return 2;
  }
  const bool add = std::wstring(argv[1]) == L"add";
  const std::wstring folder = argv[2];
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironment, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS) {
    return 1;
  }
  DWORD type = REG_EXPAND_SZ;
  DWORD size = 0;
  std::wstring path;
  const LSTATUS found = RegQueryValueExW(key, L"Path", nullptr, &type, nullptr, &size);
  if (found == ERROR_SUCCESS && size > 0) {
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS) {
      RegCloseKey(key);
      return 1;
    }
    path = text.data();
  } else if (found != ERROR_FILE_NOT_FOUND) {
    RegCloseKey(key);
    return 1;
  }
  std::wstring kept;
  bool there = false;
  for (const std::wstring& entry : Entries(path)) {
    if (Folded(entry) == Folded(folder)) {
      there = true;
      if (!add) continue;
    }
    kept += (kept.empty() ? L"" : L";") + entry;
  }
  if (add && !there) kept += (kept.empty() ? L"" : L";") + folder;
  if (kept == path) {
    RegCloseKey(key);
    return 0;
  }
  const LSTATUS written = RegSetValueExW(key, L"Path", 0, type == REG_SZ ? REG_SZ : REG_EXPAND_SZ,
                                         reinterpret_cast<const BYTE*>(kept.c_str()),
                                         DWORD((kept.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  if (written != ERROR_SUCCESS) return 1;
  // Consoles opened from now on see it; a running one keeps its own.
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, LPARAM(L"Environment"), SMTO_ABORTIFHUNG,
                      5000, &result);
  return 0;
}
