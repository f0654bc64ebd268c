#pragma once
// A few X11 calls for tests that drive the real executable: find its window by title and ask it
// to close the way a window manager does (a WM_DELETE_WINDOW client message).
#include <string>

namespace KivTest::X11
{

// True when a display can be opened.
bool DisplayAvailable();
// Waits up to timeoutSeconds for a top-level window with this title; 0 when none appears.
unsigned long WaitForWindow(const std::string& title, double timeoutSeconds);
// Sends WM_PROTOCOLS / WM_DELETE_WINDOW to the window.
bool RequestClose(unsigned long window);

} // namespace KivTest::X11
