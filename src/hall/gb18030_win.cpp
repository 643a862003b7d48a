// SPDX-License-Identifier: MIT
#include <windows.h>

#include "hall/gb18030.h"

namespace ledcfg {

// The system's code page 54936, or 936 (GBK, which it covers) where the
// system has no 54936 (Wine).
std::optional<QString> FromGb18030(QByteArrayView bytes) {
  if (bytes.isEmpty()) return QString();
  for (const UINT code_page : {54936u, 936u}) {
    const int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                      int(bytes.size()), nullptr, 0);
    if (n <= 0) continue;
    QString text(n, Qt::Uninitialized);
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(text.data()), n);
    return text;
  }
  return std::nullopt;
}

}  // namespace ledcfg
