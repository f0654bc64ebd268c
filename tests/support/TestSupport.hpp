#pragma once
// Helpers shared by the engine's test suites.
#include "engine/core/MessageBox.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace KivTest
{

// Records every developer box shown while it lives (answering Ignore) instead of failing the test.
// Without one, a box fails the running test: no box is ever expected by accident.
class BoxRecorder
{
public:
    struct Box
    {
        std::string title;
        std::string text;
    };
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const std::vector<Box>& Boxes() const { return mBoxes; }

private:
    std::vector<Box> mBoxes;
    Kiv::MessageBoxHandler mPrevious;
};

// A fresh folder under the system's temporary folder, removed again with everything in it.
class TempFolder
{
public:
    explicit TempFolder(const std::string& tag = "kiv");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

// Runs code with a different working folder and HOME, restored afterwards.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder);
    ~ScopedWorkingFolder();

private:
    std::filesystem::path mPrevious;
};

class ScopedHome
{
public:
    explicit ScopedHome(const std::filesystem::path& home);
    ~ScopedHome();

private:
    std::string mPrevious;
    bool mHadHome;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

} // namespace KivTest

namespace KivTest
{
// Starts a program in a working folder with HOME set; returns its process id (or -1).
int StartProcess(const std::string& program, const std::string& workingFolder, const std::string& home);
// The same with command-line arguments.
int StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder, const std::string& home);
// Waits up to timeoutSeconds; returns the exit status, or -1 (after killing it) on a timeout.
int WaitForExit(int pid, double timeoutSeconds);
} // namespace KivTest
