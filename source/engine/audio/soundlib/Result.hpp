#pragma once
// Result codes of the sound library. Every operation returns one; ErrorString gives its text.
namespace KivSound
{

// Plain enum so that a caller can print a code with "%d".
enum Result : int
{
    OK = 0,
    ERR_INVALID_HANDLE,   // the channel ended or was stopped, the sound was released, or the system closed
    ERR_INVALID_PARAM,    // an argument is out of range (a NaN volume, a group cycle, a negative count...)
    ERR_INVALID_POSITION, // a position past the end of the sound
    ERR_UNINITIALIZED,    // the system has not been initialised or was closed
    ERR_INITIALIZED,      // init called on a system that is already running
    ERR_OUTPUT_INIT,      // the requested output (loopback device) could not be opened
    ERR_FILE_NOTFOUND,    // the sound file could not be opened
    ERR_FORMAT,           // the sound file is not a WAV file the decoder understands
    ERR_MEMORY,           // the sound is too large to hold
    ERR_CHANNEL_ALLOC,    // no channel could be made
    ERR_REVERB_INSTANCE,  // a reverb instance outside 0 to 4
    ERR_UNSUPPORTED,      // the operation does not apply to this object or output
};

// Human-readable text for a result code; never null.
const char* ErrorString(Result result);

} // namespace KivSound
