/*
 * Wraps the operating system services the engine needs: folders, debugger detection, leak-checker
 * control and a file lock. Failures come back as an empty string or false, not as exceptions, so
 * callers must test the result.
 */
#include "engine/core/Platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define KIV_LSAN 1
#endif

namespace Kiv::Platform
{
namespace
{
// Reads XDG_DOCUMENTS_DIR from user-dirs.dirs: a line such as
//   XDG_DOCUMENTS_DIR="$HOME/Documents"
// where $HOME is the only variable the format allows.
std::string XdgDocumentsFolder(const std::string& home)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset.
    std::string config = (configHome && *configHome) ? configHome : home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line))
    {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Drops the five characters of "$HOME": with home "/home/me", "$HOME/Documents" becomes
        // "/home/me/Documents".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // A documents folder equal to home means "not set" for this purpose.
        if (value.empty() || value.front() != '/' || value == home || value == home + "/") return {};
        return value;
    }
    return {};
}
} // namespace

std::string DocumentsFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    std::string folder = XdgDocumentsFolder(home);
    if (folder.empty()) folder = std::string(home) + "/Documents";
    // Trims trailing slashes so that exactly one is added at the end; a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!MakeFolder(folder)) return {};
    return folder + "/";
}

bool MakeFolder(const std::string& path)
{
    if (path.empty()) return false;
    // mkdir creates one level, so the parent must exist. EEXIST is also reported for a plain file
    // of that name, hence the stat that follows.
    if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
    {
        struct stat info
        {
        };
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

std::string WorkingFolder()
{
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer)) return {};
    return buffer;
}

void DebuggerOutput(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The offset 10 is the length of "TracerPid:", and atoi skips the tab after it. A process id
    // of 0 means nothing is tracing.
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    return false;
}

void BreakIntoDebugger()
{
    // With no tracer, SIGTRAP's default action would end the process.
    if (IsDebuggerAttached()) std::raise(SIGTRAP);
}

SystemLibraryAllocations::SystemLibraryAllocations()
{
#ifdef KIV_LSAN
    // Leak checking is off for this thread from here until the matching destructor, so the
    // object's scope bounds the exempt allocations.
    __lsan_disable();
#endif
}

SystemLibraryAllocations::~SystemLibraryAllocations()
{
#ifdef KIV_LSAN
    __lsan_enable();
#endif
}

FileLock::~FileLock()
{
    Release();
}

bool FileLock::Acquire(const std::string& path)
{
    Release();
    // O_CLOEXEC closes the descriptor in programs this process executes; an inherited copy would
    // keep the lock held after the game exits.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return false;
    }
    mFd = fd;
    return true;
}

void FileLock::Release()
{
    // Closing the descriptor drops the lock and leaves the file on disk. Resetting to -1 makes a
    // second Release, such as the destructor's, harmless.
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
}

} // namespace Kiv::Platform
