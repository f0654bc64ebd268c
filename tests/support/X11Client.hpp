#pragma once
// A few X11 calls for tests that drive the real executable: find its window and ask it
// to close the way a window manager does (a WM_DELETE_WINDOW client message).
#include <cstdint>
#include <string>
#include <vector>

namespace KivTest::X11
{

// True when a display can be opened.
bool DisplayAvailable();
// Waits up to timeoutSeconds for a window with this title owned by the process pid (its
// _NET_WM_PID), so other test processes' windows of the same title on one display never match;
// 0 when none appears.
unsigned long WaitForWindow(const std::string& title, int pid, double timeoutSeconds);
// Sends WM_PROTOCOLS / WM_DELETE_WINDOW to the window.
bool RequestClose(unsigned long window);

// What the window shows now, as rows of 0xRRGGBB pixels from the top left; empty when it cannot
// be read.
struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
Capture CaptureWindow(unsigned long window);

} // namespace KivTest::X11
