// Starts a program and watches the X server for what a person would see of it: the moment its
// window is mapped, and the moment the window first shows more than one colour (the page has
// been painted). Both are measured from just before the fork, on CLOCK_MONOTONIC.
//
//   window_watch [--timeout SECONDS] [--skip-top PIXELS] -- PROGRAM ARGS...
//
// Prints "pid N" once the program is started, then one JSON line:
//   {"mapped_ms": 41.2, "painted_ms": 388.0, "started_s": 5123.456789, "window": 2097156, "x": 360, "y": 130,
//    "width": 1200, "height": 820}
// and exits 0; or {"error": "..."} and exits 1. The program is started in a session of its own
// and keeps running: ending it is the caller's business. Its standard output and error both go
// to this program's standard error. --skip-top leaves out the top rows of
// the window (a browser's own title bar), so that only the page's area counts as painted.
//
// The first mapped top-level window of at least 400 x 300 that is not override-redirect is
// taken as the program's: run one program at a time on the display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const std::string& message) {
  std::printf("{\"error\": \"%s\"}\n", message.c_str());
  std::fflush(stdout);
  std::exit(1);
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// A shared-memory image of one rectangle of the root window, remade when the rectangle changes.
class Grabber {
 public:
  explicit Grabber(Display* display) : display_(display) {}
  ~Grabber() { release(); }

  // True when the rectangle shows one colour only.
  bool blank(const Rect& rect) {
    if (!(rect == rect_)) remake(rect);
    if (!XShmGetImage(display_, DefaultRootWindow(display_), image_, rect.x, rect.y, AllPlanes)) fail("XShmGetImage failed");
    const int width = image_->width, height = image_->height;
    const auto* first = reinterpret_cast<const std::uint32_t*>(image_->data);
    const std::uint32_t colour = first[0] & 0xFFFFFFu;
    for (int row = 0; row < height; ++row) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(image_->data + static_cast<std::ptrdiff_t>(row) * image_->bytes_per_line);
      for (int column = 0; column < width; ++column) {
        if ((line[column] & 0xFFFFFFu) != colour) return false;
      }
    }
    return true;
  }

 private:
  void remake(const Rect& rect) {
    release();
    int screen = DefaultScreen(display_);
    image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                             ZPixmap, nullptr, &info_, static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
    if (image_ == nullptr || image_->bits_per_pixel != 32) fail("no 32-bit shared-memory image");
    info_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(image_->height),
                         IPC_CREAT | 0600);
    if (info_.shmid < 0) fail("shmget failed");
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    info_.readOnly = False;
    if (!XShmAttach(display_, &info_)) fail("XShmAttach failed");
    XSync(display_, False);
    shmctl(info_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
    rect_ = rect;
  }

  void release() {
    if (image_ == nullptr) return;
    XShmDetach(display_, &info_);
    XSync(display_, False);
    image_->data = nullptr;
    XDestroyImage(image_);
    shmdt(info_.shmaddr);
    image_ = nullptr;
  }

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo info_{};
  Rect rect_;
};

bool window_rect(Display* display, Window window, Rect& rect) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return false;
  rect = {a.x, a.y, a.width, a.height};
  return a.map_state == IsViewable;
}

}  // namespace

int main(int argc, char** argv) {
  double timeout_s = 60;
  int skip_top = 0;
  int at = 1;
  for (; at < argc; ++at) {
    std::string_view arg = argv[at];
    if (arg == "--" ) { ++at; break; }
    if (arg == "--timeout" && at + 1 < argc) timeout_s = std::atof(argv[++at]);
    else if (arg == "--skip-top" && at + 1 < argc) skip_top = std::atoi(argv[++at]);
    else fail("usage: window_watch [--timeout S] [--skip-top PX] -- PROGRAM ARGS...");
  }
  if (at >= argc || timeout_s <= 0) fail("usage: window_watch [--timeout S] [--skip-top PX] -- PROGRAM ARGS...");

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) fail("cannot open the display");
  int shm_major = 0, shm_minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(display, &shm_major, &shm_minor, &pixmaps)) fail("the X server has no MIT-SHM");
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = now_ms();
  const double deadline = start + timeout_s * 1e3;
  pid_t pid = fork();
  if (pid < 0) fail("fork failed");
  if (pid == 0) {
    close(ConnectionNumber(display));
    // Standard output is this program's report; the program's own output goes with its errors.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setsid();
    execvp(argv[at], argv + at);
    _exit(127);
  }
  std::printf("pid %d\n", pid);
  std::fflush(stdout);

  auto check_child = [pid] {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) fail("the program ended before it was painted, status " + std::to_string(status));
  };

  // The map.
  Window window = 0;
  double mapped = 0;
  Rect rect;
  while (window == 0) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.override_redirect) continue;
      const double when = now_ms();
      Rect r;
      window_rect(display, event.xmap.window, r);
      if (r.width >= 400 && r.height >= 300) {
        window = event.xmap.window;
        mapped = when;
        rect = r;
        break;
      }
    }
    if (window != 0) break;
    if (now_ms() > deadline) fail("no window was mapped in time");
    check_child();
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 5);
  }
  XSelectInput(display, root, NoEventMask);

  // The first frame with more than one colour in the page's area.
  Grabber grabber(display);
  double painted = 0;
  while (painted == 0) {
    Rect r;
    if (!window_rect(display, window, r)) {
      if (now_ms() > deadline) fail("the window was unmapped");
    } else {
      rect = r;
      Rect area{r.x, r.y + skip_top, r.width, r.height - skip_top};
      if (area.height <= 0) fail("--skip-top is taller than the window");
      if (!grabber.blank(area)) {
        painted = now_ms();
        break;
      }
    }
    if (now_ms() > deadline) fail("the window stayed one colour");
    check_child();
    usleep(1000);
  }

  // started_s: the fork on CLOCK_MONOTONIC, to line these figures up with other records.
  std::printf("{\"mapped_ms\": %.3f, \"painted_ms\": %.3f, \"started_s\": %.6f, \"window\": %lu, \"x\": %d, \"y\": %d,"
              " \"width\": %d, \"height\": %d}\n",
              mapped - start, painted - start, start / 1e3, window, rect.x, rect.y, rect.width, rect.height);
  std::fflush(stdout);
  XCloseDisplay(display);
  return 0;
}
