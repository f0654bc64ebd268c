#include "support/X11Client.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstring>
#include <thread>

namespace KivTest::X11
{
namespace
{
struct Connection
{
    Connection() : display(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
    Display* display;
};

Window FindByTitle(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name)
    {
        const bool match = title == name;
        XFree(name);
        if (match)
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count && !found; ++i)
            found = FindByTitle(display, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}
} // namespace

bool DisplayAvailable()
{
    Connection connection;
    return connection.display != nullptr;
}

unsigned long WaitForWindow(const std::string& title, double timeoutSeconds)
{
    Connection connection;
    if (!connection.display)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (Window window = FindByTitle(connection.display, DefaultRootWindow(connection.display), title))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool RequestClose(unsigned long window)
{
    Connection connection;
    if (!connection.display || !window)
        return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(connection.display, window, False, NoEventMask, &event) != 0;
    XFlush(connection.display);
    return sent;
}

} // namespace KivTest::X11
