// The font configuration read on a thread of its own while the toolkit starts.
// Reading it (fontconfig's files and caches) is a fifth of the window's
// start-up, and nothing before the first text needs it: so it overlaps the
// connection to the display and the loading of plugins instead of following.
#pragma once

#include <thread>

namespace ledcfg {

class FontConfigWarmUp {
 public:
  FontConfigWarmUp();
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  // Returns once the configuration is read: before anything lays out text.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace ledcfg
