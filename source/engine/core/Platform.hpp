#pragma once
// The few calls that differ between operating systems. Everything above this layer uses "/"
// paths and standard C++.
#include <string>

namespace Kiv::Platform
{

// The user's documents folder with a trailing "/": the XDG documents folder (as configured in
// ~/.config/user-dirs.dirs), else $HOME/Documents; created when missing. Empty when no home
// folder is known, so callers fall back to the working folder.
std::string DocumentsFolder();

// Creates one folder; an existing folder is fine. Returns true when the folder exists afterwards.
bool MakeFolder(const std::string& path);

// The working folder, without a trailing "/".
std::string WorkingFolder();

// Writes a line for a developer watching a debugger (standard error here).
void DebuggerOutput(const std::string& text);

bool IsDebuggerAttached();
void BreakIntoDebugger();

// While it lives, memory the system libraries allocate on this thread (SDL, the X11 and GL drivers,
// D-Bus) is not reported by the leak checker of sanitizer builds: those libraries keep a few
// allocations until the process ends by design. Wrap calls into them, never our own code.
class SystemLibraryAllocations
{
public:
    SystemLibraryAllocations();
    ~SystemLibraryAllocations();
    SystemLibraryAllocations(const SystemLibraryAllocations&) = delete;
    SystemLibraryAllocations& operator=(const SystemLibraryAllocations&) = delete;
};

// Holds an exclusive, non-blocking lock on a file (created when missing) until released.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Acquire(const std::string& path);
    void Release();
    bool Held() const { return mFd >= 0; }

private:
    int mFd = -1;
};

} // namespace Kiv::Platform
