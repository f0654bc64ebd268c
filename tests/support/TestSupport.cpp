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
    mPrevious = Kiv::SetMessageBoxHandler([this](const std::string& title, const std::string& text) {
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
    do
    {
        mPath = std::filesystem::temp_directory_path() /
                (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000000ULL));
    } while (std::filesystem::exists(mPath));
    std::filesystem::create_directories(mPath);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

ScopedWorkingFolder::ScopedWorkingFolder(const std::filesystem::path& folder)
    : mPrevious(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

ScopedWorkingFolder::~ScopedWorkingFolder()
{
    std::filesystem::current_path(mPrevious);
}

ScopedHome::ScopedHome(const std::filesystem::path& home)
{
    const char* previous = std::getenv("HOME");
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
