#include "pc/frontend/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <algorithm>

namespace pc::frontend::x11 {
using XDisplay = ::Display;

struct Display {
    XDisplay* x = nullptr;
    bool xres = false;  // the server answers the X-Resource extension, version 1.2
    Atom net_wm_pid = None, net_active_window = None, net_client_list = None;
};

namespace {
// A window gone between a look and the next request is no fault: its errors are ignored.
int ignore_errors(XDisplay*, XErrorEvent*) { return 0; }

void close_display(Display* d) {
    if (d->x) XCloseDisplay(d->x);
    delete d;
}

struct Owners {
    std::vector<XResClient> clients;  // the connections of the processes looked for
    std::vector<pid_t> pids;          // without the extension: matched by _NET_WM_PID
};

bool owned(Display* d, const Owners& o, Window w) {
    if (d->xres) {
        for (const XResClient& c : o.clients)
            if ((w & ~c.resource_mask) == c.resource_base) return true;
        return false;
    }
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool mine = false;
    if (XGetWindowProperty(d->x, w, d->net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1) {
        pid_t pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        mine = std::find(o.pids.begin(), o.pids.end(), pid) != o.pids.end();
    }
    if (data) XFree(data);
    return mine;
}

bool shown(Display* d, Window w, int screen_w, int screen_h) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d->x, w, &a) || a.map_state != IsViewable) return false;
    int x = a.x, y = a.y;
    Window child;
    XTranslateCoordinates(d->x, w, a.root, 0, 0, &x, &y, &child);
    return a.width > 1 && a.height > 1 && x < screen_w && y < screen_h && x + a.width > 0 && y + a.height > 0;
}

// A window of theirs among `w` and its descendants down to `depth` levels (a window
// manager's frame holds the program's window one or two levels down).
Window search(Display* d, const Owners& o, Window w, int depth, int screen_w, int screen_h) {
    if (owned(d, o, w)) return shown(d, w, screen_w, screen_h) ? w : 0;
    if (depth == 0) return 0;
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d->x, w, &root, &parent, &kids, &n))
        for (unsigned i = n; i-- > 0 && !found;) found = search(d, o, kids[i], depth - 1, screen_w, screen_h);
    if (kids) XFree(kids);
    return found;
}

// The windows a window manager manages (_NET_CLIENT_LIST); false without one that says.
bool managed_windows(Display* d, std::vector<Window>& out) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool listed = XGetWindowProperty(d->x, DefaultRootWindow(d->x), d->net_client_list, 0, 1 << 16, False, XA_WINDOW,
                                     &type, &format, &count, &after, &data) == Success &&
                  type == XA_WINDOW && format == 32;
    if (listed) {
        const unsigned long* ids = reinterpret_cast<const unsigned long*>(data);
        out.assign(ids, ids + count);
    }
    if (data) XFree(data);
    return listed;
}
}  // namespace

std::unique_ptr<Display, void (*)(Display*)> open(const char* name) {
    std::unique_ptr<Display, void (*)(Display*)> d(new Display, close_display);
    d->x = XOpenDisplay(name);
    if (!d->x) return {nullptr, close_display};
    int event_base, error_base, major = 0, minor = 0;
    d->xres = XResQueryExtension(d->x, &event_base, &error_base) && XResQueryVersion(d->x, &major, &minor) &&
              (major > 1 || (major == 1 && minor >= 2));
    d->net_wm_pid = XInternAtom(d->x, "_NET_WM_PID", False);
    d->net_active_window = XInternAtom(d->x, "_NET_ACTIVE_WINDOW", False);
    d->net_client_list = XInternAtom(d->x, "_NET_CLIENT_LIST", False);
    return d;
}

unsigned long find_window(Display* d, const std::vector<pid_t>& pids) {
    if (!d || pids.empty()) return 0;
    auto old = XSetErrorHandler(ignore_errors);
    Owners o;
    if (d->xres) {
        // Which connections are theirs: one request, and nothing more when none is (a
        // program that draws nothing of its own).
        XResClientIdSpec all{0, XRES_CLIENT_ID_PID_MASK};
        long n = 0;
        XResClientIdValue* ids = nullptr;
        std::vector<XID> bases;
        if (XResQueryClientIds(d->x, 1, &all, &n, &ids) == Success) {
            for (long i = 0; i < n; ++i) {
                pid_t pid = XResGetClientPid(&ids[i]);
                if (pid > 0 && std::find(pids.begin(), pids.end(), pid) != pids.end())
                    bases.push_back(ids[i].spec.client);
            }
            XResClientIdsDestroy(n, ids);
        }
        if (!bases.empty()) {
            int count = 0;
            XResClient* clients = nullptr;
            if (XResQueryClients(d->x, &count, &clients)) {
                for (int i = 0; i < count; ++i)
                    if (std::find(bases.begin(), bases.end(), clients[i].resource_base) != bases.end())
                        o.clients.push_back(clients[i]);
                XFree(clients);
            }
        }
        if (o.clients.empty()) {
            XSetErrorHandler(old);
            return 0;
        }
    } else {
        o.pids = pids;
    }
    Window found = 0;
    int screen = DefaultScreen(d->x);
    int screen_w = DisplayWidth(d->x, screen), screen_h = DisplayHeight(d->x, screen);
    // The managed windows as the window manager lists them, and the windows it does not
    // manage (override-redirect ones) among the root's children; without a list, the
    // root's children and what lies in them.
    std::vector<Window> clients;
    bool listed = managed_windows(d, clients);
    for (Window w : clients)
        if (!found && owned(d, o, w) && shown(d, w, screen_w, screen_h)) found = w;
    Window root = RootWindow(d->x, screen), parent, *kids = nullptr;
    unsigned n = 0;
    if (!found && XQueryTree(d->x, root, &root, &parent, &kids, &n))
        for (unsigned i = n; i-- > 0 && !found;)  // from the top of the stack
            found = search(d, o, kids[i], listed ? 0 : 2, screen_w, screen_h);
    if (kids) XFree(kids);
    XSync(d->x, False);
    XSetErrorHandler(old);
    return found;
}

bool viewable(Display* d, unsigned long window) {
    if (!d) return false;
    auto old = XSetErrorHandler(ignore_errors);
    XWindowAttributes a;
    bool v = XGetWindowAttributes(d->x, window, &a) && a.map_state == IsViewable;
    XSetErrorHandler(old);
    return v;
}

void restack(Display* d, unsigned long below, unsigned long above) {
    if (!d) return;
    auto old = XSetErrorHandler(ignore_errors);
    // Under a window manager these become requests it carries out on the frames.
    if (below) XLowerWindow(d->x, below);
    if (above) {
        XRaiseWindow(d->x, above);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = above;
        e.xclient.message_type = d->net_active_window;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // asked for by a pager: the user's own choice
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d->x, DefaultRootWindow(d->x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XSync(d->x, False);
    XSetErrorHandler(old);
}
}  // namespace pc::frontend::x11
