/*
 * Finds, closes and captures windows of another process through Xlib. Each public call opens its
 * own connection and closes it on return, so only the window id passes between calls:
 * WaitForWindow yields it, RequestClose and CaptureWindow take it. While a connection lives, the
 * process-wide error handler is swapped for one that ignores errors, so a vanished window shows up
 * as a failed request. Overlapping connections must therefore end in reverse order.
 */
#include "support/X11Client.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstring>
#include <thread>

namespace KivTest::X11
{
namespace
{
// The tests share one display: a window met in the walk may be gone by the next request about it,
// and Xlib's own handler ends the process on that BadWindow. Requests about a vanished window just
// fail while a connection lives.
int IgnoreError(Display*, XErrorEvent*)
{
    // Xlib ignores this value; returning at all is what keeps the process alive.
    return 0;
}

struct IgnoredErrors
{
    IgnoredErrors() : previous(XSetErrorHandler(IgnoreError)) {}
    ~IgnoredErrors() { XSetErrorHandler(previous); }
    int (*previous)(Display*, XErrorEvent*);
};

// The display is null when none can be opened, so callers test it before any request.
struct Connection
{
    Connection() : display(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        if (display) XCloseDisplay(display);
    }
    IgnoredErrors ignored; // made first, gone last: errors of the closing round trip are ignored too
    Display* display;
};

// Gives -1 when the window carries no usable process id, which matches no real process.
long OwnerPid(Display* display, Window window)
{
    // True means look up only: if no client has ever created this atom, no window can have the
    // property.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // Reads one 32-bit item from offset 0. Success alone isn't enough, since a missing property or
    // one of another type also succeeds with no items; hence the check of format and count.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) == Success &&
        data)
    {
        if (format == 32 && count == 1)
            pid = *reinterpret_cast<long*>(data); // 32-bit properties come back as longs
        XFree(data);
    }
    return pid;
}

// Searches depth first, the window itself before its children, and returns the first match or 0.
// It has to descend because a window manager may put a program's window inside a frame of its own.
Window FindWindow(Display* display, Window window, const std::string& title, int pid)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name)
    {
        // The title must match exactly, and the process id is fetched only when it does.
        const bool match = title == name && OwnerPid(display, window) == pid;
        XFree(name);
        if (match) return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // This fails for a window that has vanished, so its branch counts as not found and the walk
    // goes on.
    if (XQueryTree(display, window, &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count && !found; ++i)
            found = FindWindow(display, children[i], title, pid);
        if (children) XFree(children);
    }
    return found;
}
// Other programs' windows (other tests', on the same display) may close while the tree is walked:
// the calls on them then fail with BadWindow, which must not end this program.
int IgnoreVanishedWindows(Display*, XErrorEvent*)
{
    return 0;
}

struct QuietErrors
{
    QuietErrors() : previous(XSetErrorHandler(IgnoreVanishedWindows)) {}
    ~QuietErrors() { XSetErrorHandler(previous); }
    int (*previous)(Display*, XErrorEvent*);
};
} // namespace

bool DisplayAvailable()
{
    Connection connection;
    return connection.display != nullptr;
}

// Each pass walks the whole tree again from the root, since the window may appear at any time.
// With a timeout of zero or less it returns 0 without looking.
unsigned long WaitForWindow(const std::string& title, int pid, double timeoutSeconds)
{
    Connection connection;
    if (!connection.display) return 0;
    // Declared after the connection, so it ends first and hands back the connection's handler
    // before that one restores the original.
    const QuietErrors quiet;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (Window window = FindWindow(connection.display, DefaultRootWindow(connection.display), title, pid))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// True means only that the event was sent; the program may close later or not at all, so wait for
// its exit separately.
bool RequestClose(unsigned long window)
{
    Connection connection;
    if (!connection.display || !window) return false;
    XEvent event;
    // Clears the unused fields of the union, which are sent along with the event.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const bool sent = XSendEvent(connection.display, window, False, NoEventMask, &event) != 0;
    XFlush(connection.display);
    return sent;
}

// Every failure returns the default capture, 0 by 0 with no pixels.
Capture CaptureWindow(unsigned long window)
{
    Capture capture;
    Connection connection;
    if (!connection.display || !window) return capture;
    XWindowAttributes attributes;
    // The image request needs the current size, as a rectangle reaching outside the window is an
    // error.
    if (!XGetWindowAttributes(connection.display, window, &attributes)) return capture;
    XImage* image = XGetImage(connection.display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return capture;
    capture.width = attributes.width;
    capture.height = attributes.height;
    // Widened before multiplying, so the product isn't computed in int.
    capture.pixels.resize(static_cast<std::size_t>(capture.width) * static_cast<std::size_t>(capture.height));
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Scales one colour channel to 0-255 whatever its width. Mask 0xF800 shifts down by 11
            // to 0x1F, so a value of 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131. An 8-bit
            // channel comes out unchanged, and an empty mask gives 0 because the divisor is then
            // 1.
            const auto channel = [&](unsigned long mask)
            {
                int shift = 0;
                while (mask && !(mask & 1))
                    mask >>= 1, ++shift;
                return static_cast<std::uint32_t>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
            };
            capture.pixels[static_cast<std::size_t>(y) * capture.width + x] =
                channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
        }
    // Frees the pixel data along with the image, so it must follow the last XGetPixel.
    XDestroyImage(image);
    return capture;
}

} // namespace KivTest::X11
