#include "font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace ledcfg {

// FcInit loads the configuration once per process, and the toolkit's own call
// then finds it loaded.
FontConfigWarmUp::FontConfigWarmUp() : thread_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() { Wait(); }

void FontConfigWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace ledcfg
