/*
 * Builds the text of developer and error boxes and shows them through SDL or an installed handler.
 * Assert and ErrorIf format their arguments and pass them to ShowBox, which acts on the choice;
 * ShowErrorMessage shares the handler but drops the answer. The handler is one process-wide value
 * without a lock.
 */
#include "engine/core/MessageBox.hpp"

#include "engine/core/Paths.hpp"
#include "engine/core/Platform.hpp"

#include <SDL.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace Kiv
{
namespace
{
// A function-local static is built on first use, so a box raised during another file's static
// initialization finds a valid, empty handler.
MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

// The middle numbers are the ids ShowSdlBox translates back into choices. Enter picks Retry and
// Escape picks Ignore.
const SDL_MessageBoxButtonData kAbortRetryIgnore[] = {
    {0, 0, "Abort"},
    {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Retry"},
    {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Ignore"},
};
// Shares id 2 with Ignore, so OK maps to a choice that simply continues.
const SDL_MessageBoxButtonData kOk[] = {
    {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "OK"},
};

template <int N>
MessageBoxChoice ShowSdlBox(const std::string& title, const std::string& text,
                            const SDL_MessageBoxButtonData (&buttons)[N])
{
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = N;
    data.buttons = buttons;
    int pressed = 2;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        // No display to show it on: report it and go on as Ignore would.
        Platform::DebuggerOutput(title + "\n" + text + "\n");
        return MessageBoxChoice::Ignore;
    }
    // Ids other than 0 and 1 count as Ignore, so an unexpected answer does not end the process.
    return pressed == 0   ? MessageBoxChoice::Abort
           : pressed == 1 ? MessageBoxChoice::Retry
                          : MessageBoxChoice::Ignore;
}

std::string FormatMessage(const char* format, va_list args)
{
    // Longer messages are cut to 4095 characters plus the terminator.
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    return buffer;
}

void ShowBox(const char* title, const char* sourceFile, int line, const std::string& message)
{
    const std::string text = FormatBoxText(sourceFile, line, message);
    MessageBoxChoice choice = Handler() ? Handler()(title, text) : ShowSdlBox(title, text, kAbortRetryIgnore);
    if (choice == MessageBoxChoice::Abort) std::exit(1);
    // Without a debugger this does nothing, and Retry continues like Ignore.
    if (choice == MessageBoxChoice::Retry) Platform::BreakIntoDebugger();
}
} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

std::string FormatBoxText(const char* sourceFile, int line, const std::string& message)
{
    return "FILE:\t" + StripWorkingDirectory(sourceFile ? sourceFile : "") + "\nLINE:\t" +
           std::to_string(line) + "\nMESSAGE:\n\n\"" + message + "\"";
}

void ShowErrorMessage(const std::string& caption, const std::string& text)
{
    if (Handler())
        Handler()(caption, text);
    else
        ShowSdlBox(caption, text, kOk);
}

void Assert(bool condition, const char* sourceFile, int line, const char* format, ...)
{
    // Leaves before any formatting, so a condition that holds costs little more than evaluating
    // the arguments.
    if (condition) return;
    va_list args;
    va_start(args, format);
    ShowBox("ASSERT FAILED!", sourceFile, line, FormatMessage(format, args));
    va_end(args);
}

void ErrorIf(bool condition, const char* sourceFile, int line, const char* format, ...)
{
    if (!condition) return;
    va_list args;
    va_start(args, format);
    ShowBox("ERROR!", sourceFile, line, FormatMessage(format, args));
    va_end(args);
}

} // namespace Kiv
