// SPDX-License-Identifier: MIT
// Starts a program under the X server of $DISPLAY and reports, in lines of
// key=value: the time from fork to the first window mapped and the CPU time
// the program had used by then, the time until
// that window shows its first picture, the process's peak resident memory when
// it is stopped, and with --idle S its CPU time and context switches
// (wake-ups) over S seconds of doing nothing after start-up.
//   startup_probe [--idle S] PROGRAM [ARGS...]
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// utime + stime in clock ticks, from /proc/PID/stat.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;
  long utime = 0, stime = 0;
  fields >> utime >> stime;
  return utime + stime;
}

// The sum over every thread of the process of what `read` finds in the
// thread's file `name` under /proc/PID/task/TID; -1 once the process is gone.
template <typename Read>
double SumOverThreads(pid_t pid, const char* name, Read read) {
  double total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return -1;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream file(tasks + "/" + entry->d_name + "/" + name);
    total += read(file);
  }
  closedir(dir);
  return total;
}

// Voluntary and involuntary context switches of every thread.
long ContextSwitches(pid_t pid) {
  return long(SumOverThreads(pid, "status", [](std::ifstream& status) {
    long switches = 0;
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        switches += std::atol(line.substr(line.find(':') + 1).c_str());
      }
    }
    return switches;
  }));
}

// Time on a CPU of every thread so far, from schedstat (in nanoseconds,
// unlike the clock ticks of /proc/PID/stat).
double CpuMs(pid_t pid) {
  return SumOverThreads(pid, "schedstat", [](std::ifstream& schedstat) {
    double on_cpu_ns = 0;
    schedstat >> on_cpu_ns;
    return on_cpu_ns / 1e6;
  });
}

// Toolkits map their windows with no background of their own, so until the
// program draws, the window shows the black of Xvfb's root. The first picture
// is there once any pixel of the window is not black; reading the window back
// every millisecond is precise enough for start-ups of tens of milliseconds.
bool Painted(xcb_connection_t* x, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
  if (!geometry) return false;
  xcb_get_image_reply_t* image =
      xcb_get_image_reply(x,
                          xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                                        geometry->height, ~0u),
                          nullptr);
  std::free(geometry);
  if (!image) return false;
  const uint8_t* data = xcb_get_image_data(image);
  const int length = xcb_get_image_data_length(image);
  bool painted = false;
  for (int i = 0; i < length && !painted; ++i) painted = data[i] != 0;
  std::free(image);
  return painted;
}

}  // namespace

int main(int argc, char* argv[]) {
  int first = 1;
  int idle_seconds = 0;
  if (argc > 2 && std::strcmp(argv[1], "--idle") == 0) {
    idle_seconds = std::atoi(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: startup_probe [--idle S] PROGRAM [ARGS...]\n");
    return 2;
  }
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "no X server on $DISPLAY\n");
    return 2;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x);

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[first], argv + first);
    _exit(127);
  }

  const auto since_start = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  double startup_ms = -1;
  double startup_cpu_ms = -1;
  xcb_window_t window = XCB_NONE;
  pollfd p{xcb_get_file_descriptor(x), POLLIN, 0};
  while (startup_ms < 0 && poll(&p, 1, 20000) > 0) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && startup_ms < 0) {
        startup_ms = since_start();
        startup_cpu_ms = CpuMs(pid);
        window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
      }
      std::free(event);
    }
  }
  double paint_ms = -1;
  while (window != XCB_NONE && paint_ms < 0 && since_start() < 20000) {
    if (Painted(x, window)) {
      paint_ms = since_start();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::printf("startup_ms=%.2f\n", startup_ms);
  std::printf("startup_cpu_ms=%.2f\n", startup_cpu_ms);
  std::printf("paint_ms=%.2f\n", paint_ms);

  if (idle_seconds > 0) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long ticks = CpuTicks(pid);
    const long switches = ContextSwitches(pid);
    std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
    std::printf("idle_cpu_ms=%.1f\n", (CpuTicks(pid) - ticks) * 1000.0 / sysconf(_SC_CLK_TCK));
    std::printf("idle_wakeups=%ld\n", ContextSwitches(pid) - switches);
    // What it holds once settled, beside the peak of its start.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmRSS:", 0) == 0) {
        std::printf("steady_rss_kb=%ld\n", std::atol(line.substr(6).c_str()));
      }
    }
  } else {
    // Let start-up finish its first paint before the process is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("peak_rss_kb=%ld\n", usage.ru_maxrss);
  xcb_disconnect(x);
  return startup_ms < 0 ? 1 : 0;
}
