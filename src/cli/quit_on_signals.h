// The long-running programs (simulate, monitor) end on SIGINT, SIGTERM and
// SIGHUP (their terminal closed) by leaving the event loop, not the process,
// so that what they made is tidied up and their summary printed.
#pragma once

namespace ledcfg::cli {

bool QuitOnSignals();

}  // namespace ledcfg::cli
