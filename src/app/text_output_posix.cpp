// SPDX-License-Identifier: MIT
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "app/text_output.h"

namespace ledcfg {

std::unique_ptr<QCoreApplication> MakeTextOnlyApplication(int& argc, char* argv[]) {
  return std::make_unique<QCoreApplication>(argc, argv);
}

bool WriteText(const QString& text, bool error) {
  FILE* stream = error ? stderr : stdout;
  const QByteArray bytes = text.toLocal8Bit();
  // Cleared first, so that a value left by an earlier call is not given as the reason; where the
  // failure sets none, EIO stands in.
  errno = 0;
  // Buffered text may meet a full disk only at the flush.
  const bool written =
      fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size()) &&
      fflush(stream) == 0;
  if (!written) {
    fprintf(stderr, "ledcfg: cannot write to standard %s: %s\n", error ? "error" : "output",
            strerror(errno ? errno : EIO));
  }
  return written;
}

}  // namespace ledcfg
