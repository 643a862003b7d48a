// SPDX-License-Identifier: MIT
#include <windows.h>

#include "protocol/code_page_936.h"
#include "protocol/code_page_936_system.h"

namespace ledcfg {

QByteArray SystemCodePage936(char16_t c) {
  wchar_t wide = wchar_t(c);
  char out[4];
  BOOL used_default = FALSE;
  // Without WC_NO_BEST_FIT_CHARS Windows may put a similar character in place of a missing one and
  // not report it through used_default.
  const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &wide, 1, out, sizeof out, nullptr,
                                    &used_default);
  if (n <= 0 || used_default) return {};
  return QByteArray(out, n);
}

// GetCPInfo fails when the code page is not installed.
bool CodePage936Available() {
  CPINFO info;
  return GetCPInfo(936, &info) != 0;
}

QString FromCodePage936(QByteArrayView bytes) {
  if (bytes.isEmpty()) return {};
  // The first call only counts the UTF-16 units; the second fills the string made to that size.
  const int n = MultiByteToWideChar(936, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  QString text(n, Qt::Uninitialized);
  MultiByteToWideChar(936, 0, bytes.data(), int(bytes.size()),
                      reinterpret_cast<wchar_t*>(text.data()), n);
  return text;
}

}  // namespace ledcfg
