/*
 * Turns result codes into fixed English sentences for messages and logs, with a fallback for
 * values that match no enumerator.
 */
#include "engine/audio/soundlib/Result.hpp"

namespace KivSound
{

// Returns string literals, so the pointer stays valid for the whole run and the caller must not
// free it.
const char* ErrorString(Result result)
{
    // There is no default label, so compilers that check enum switches can warn when a new code
    // has no text.
    switch (result)
    {
    case OK:
        return "No errors.";
    case ERR_INVALID_HANDLE:
        return "The handle is no longer valid (the channel ended or the sound was released).";
    case ERR_INVALID_PARAM:
        return "An invalid parameter was passed to this function.";
    case ERR_INVALID_POSITION:
        return "The position is past the end of the sound.";
    case ERR_UNINITIALIZED:
        return "The sound system is not initialised.";
    case ERR_INITIALIZED:
        return "The sound system is already initialised.";
    case ERR_OUTPUT_INIT:
        return "The audio output could not be opened.";
    case ERR_FILE_NOTFOUND:
        return "The sound file could not be opened.";
    case ERR_FORMAT:
        return "The sound file is not a supported WAV file or is damaged.";
    case ERR_MEMORY:
        return "Not enough memory for the sound.";
    case ERR_CHANNEL_ALLOC:
        return "No channel could be allocated.";
    case ERR_REVERB_INSTANCE:
        return "The reverb instance is out of range.";
    case ERR_UNSUPPORTED:
        return "The operation is not supported here.";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it keeps the result
    // non-null.
    return "Unknown error.";
}

} // namespace KivSound
