// xselect SELECTION TEXT: owns the X selection SELECTION (PRIMARY or CLIPBOARD) with
// TEXT and hands it to whoever asks for it, as a program where text was selected or
// copied does. Prints "owner" once it owns it; runs until it loses it or is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom selection = XInternAtom(d, argv[1], False), targets = XInternAtom(d, "TARGETS", False),
         utf8 = XInternAtom(d, "UTF8_STRING", False);
    XSetSelectionOwner(d, selection, w, CurrentTime);
    if (XGetSelectionOwner(d, selection) != w) return 1;
    std::puts("owner");
    std::fflush(stdout);
    const auto* text = reinterpret_cast<const unsigned char*>(argv[2]);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == SelectionClear) break;
        if (e.type != SelectionRequest) continue;
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = r.display;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = r.property ? r.property : r.target;
        if (r.target == targets) {
            Atom offered[] = {targets, utf8, XA_STRING};
            XChangeProperty(d, r.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), 3);
        } else if (r.target == utf8 || r.target == XA_STRING) {
            XChangeProperty(d, r.requestor, reply.property, r.target, 8, PropModeReplace, text,
                            int(std::strlen(argv[2])));
        } else {
            reply.property = None;  // nothing in that form
        }
        XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(d);
    }
    XCloseDisplay(d);
    return 0;
}
