#pragma once
// Developer message boxes with Abort, Retry and Ignore. Abort ends the process with code 1, Retry
// breaks into an attached debugger, Ignore returns. Tests and headless runs install a handler so
// no box ever blocks.
#include <functional>
#include <string>

namespace Kiv
{

enum class MessageBoxChoice
{
    Abort,
    Retry,
    Ignore
};

using MessageBoxHandler = std::function<MessageBoxChoice(const std::string& title, const std::string& text)>;

// Replaces the box with a handler; an empty handler restores the real box. Returns the old one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Shows "ASSERT FAILED!" when condition is false.
void Assert(bool condition, const char* sourceFile, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Shows "ERROR!" when condition is true.
void ErrorIf(bool condition, const char* sourceFile, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// An error box with a caption of its own and a single OK button (the shader compiler's log, for
// one). It goes through the same handler as the boxes above; the choice is ignored.
void ShowErrorMessage(const std::string& caption, const std::string& text);

// The box text: "FILE:\t<file>\nLINE:\t<line>\nMESSAGE:\n\n\"<message>\"".
std::string FormatBoxText(const char* sourceFile, int line, const std::string& message);

} // namespace Kiv

// The format is always a literal at the call site; data goes in the arguments.
#define KIV_ASSERT(condition, ...)                                                                           \
    ::Kiv::Assert(static_cast<bool>(condition), __FILE__, __LINE__, __VA_ARGS__)
#define KIV_ERROR_IF(condition, ...)                                                                         \
    ::Kiv::ErrorIf(static_cast<bool>(condition), __FILE__, __LINE__, __VA_ARGS__)
