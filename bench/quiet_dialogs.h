// SPDX-License-Identifier: MIT
// The window's boxes for a measurement: none is shown, each error is said
// on standard error, and every question is answered OK.
#pragma once

#include <cstdio>

#include "panel/dialogs.h"

namespace ledcfg::bench {

class QuietDialogs : public Dialogs {
 public:
  void ShowError(const QString& text) override {
    std::fprintf(stderr, "box: %s\n", qPrintable(text));
  }
  bool Confirm(const QString&, const QString&) override { return true; }
  void CloseError() override {}
};

}  // namespace ledcfg::bench
