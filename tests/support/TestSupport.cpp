/*
 * Guards for tests that change process-wide state, plus file helpers and control of child
 * processes. Each guard's constructor saves the old box handler, working folder or HOME and its
 * destructor puts it back, so guards of one kind must end in reverse order of creation.
 * StartProcess forks and returns the child's id, which WaitForExit then polls until the child is
 * reaped or killed.
 */
#include "support/TestSupport.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <unistd.h>

namespace KivTest
{

BoxRecorder::BoxRecorder()
{
    // The handler holds this object's address, which is why the class can't be copied.
    mPrevious = Kiv::SetMessageBoxHandler(
        [this](const std::string& title, const std::string& text)
        {
            mBoxes.push_back({title, text});
            return Kiv::MessageBoxChoice::Ignore;
        });
}

BoxRecorder::~BoxRecorder()
{
    Kiv::SetMessageBoxHandler(std::move(mPrevious));
}

TempFolder::TempFolder(const std::string& tag)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    // The process id keeps parallel test runs apart and the random part separates folders within
    // one run, as in kiv-4242-123456789; a name already taken is drawn again.
    do
    {
        mPath = std::filesystem::temp_directory_path() /
                (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000000ULL));
    } while (std::filesystem::exists(mPath));
    std::filesystem::create_directories(mPath);
}

TempFolder::~TempFolder()
{
    // With an error code a failed removal is reported instead of thrown; an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

// The old folder is saved before the change. If the change throws, the destructor doesn't run and
// there is nothing to restore.
ScopedWorkingFolder::ScopedWorkingFolder(const std::filesystem::path& folder)
    : mPrevious(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

ScopedWorkingFolder::~ScopedWorkingFolder()
{
    std::filesystem::current_path(mPrevious);
}

// An empty path removes HOME altogether.
ScopedHome::ScopedHome(const std::filesystem::path& home)
{
    const char* previous = std::getenv("HOME");
    // An unset HOME and an empty one both leave mPrevious empty; this flag tells them apart on
    // restore.
    mHadHome = previous != nullptr;
    mPrevious = previous ? previous : "";
    if (home.empty())
        ::unsetenv("HOME");
    else
        ::setenv("HOME", home.c_str(), 1);
}

ScopedHome::~ScopedHome()
{
    if (mHadHome)
        ::setenv("HOME", mPrevious.c_str(), 1);
    else
        ::unsetenv("HOME");
}

// A file that can't be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace KivTest

#include <chrono>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

namespace KivTest
{

int StartProcess(const std::string& program, const std::string& workingFolder, const std::string& home)
{
    return StartProcess(program, {}, workingFolder, home);
}

int StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder, const std::string& home)
{
    // Built before the fork: the child only calls what is safe there.
    std::vector<char*> argv;
    // These pointers borrow the caller's strings, which outlive the call; execv takes the program
    // as argument 0 and a null pointer as the end.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The parent gets the child's id, or -1 when the fork fails, and returns; only the child sees
    // 0 and goes on.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // A test that dies (or times out) takes the program with it instead of leaving it running.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // 127 is the shell's status for a command that can't be run. _exit skips the exit handlers and
    // buffered output copied from the parent.
    if (::chdir(workingFolder.c_str()) != 0) ::_exit(127);
    ::setenv("HOME", home.c_str(), 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// The pid must be the positive id of a child that hasn't been waited for yet.
int WaitForExit(int pid, double timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline)
    {
        // WNOHANG returns 0 while the child runs. One ended by a signal has no exit status and
        // gives -1, just like a timeout.
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

} // namespace KivTest
