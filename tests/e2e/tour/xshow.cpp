// xshow PIDFILE [--under]: a program with a window of its own, filled with pure red,
// for the shell's window to make way for; it writes its process id to PIDFILE once the
// window is asked for and runs until SIGTERM. With --under its window starts under the
// others, as one that opened behind a window in front does.
// xshow --managed: waits until a window manager has put a frame round a window of its
// own (one mapped while the manager is still starting is dropped, so it asks again),
// then ends: the manager now manages the windows that come.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
volatile sig_atomic_t ended = 0;
void on_term(int) { ended = 1; }

int wait_until_managed(Display* d) {
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
    for (int tries = 0; tries < 300; ++tries) {
        XMapWindow(d, w);
        XSync(d, False);
        Window root, parent, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(d, w, &root, &parent, &kids, &n);
        if (kids) XFree(kids);
        if (parent != root) {
            XDestroyWindow(d, w);
            XSync(d, False);
            return 0;
        }
        usleep(200000);
    }
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 3 && !std::strcmp(argv[2], "--under"))) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    if (!std::strcmp(argv[1], "--managed")) {
        int status = wait_until_managed(d);
        XCloseDisplay(d);
        return status;
    }
    signal(SIGTERM, on_term);
    int screen = DefaultScreen(d);
    XColor red{};
    red.red = 0xFFFF;
    red.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(d, DefaultColormap(d, screen), &red);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 100, 100, 500, 400, 0, 0, red.pixel);
    XStoreName(d, w, "xshow");
    unsigned long me = static_cast<unsigned long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&me), 1);
    XMapWindow(d, w);
    if (argc == 3) XLowerWindow(d, w);
    XSync(d, False);
    if (std::FILE* f = std::fopen(argv[1], "w")) {
        std::fprintf(f, "%d\n", static_cast<int>(getpid()));
        std::fclose(f);
    }
    while (!ended) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        usleep(20000);
    }
    XCloseDisplay(d);
    return 0;
}
