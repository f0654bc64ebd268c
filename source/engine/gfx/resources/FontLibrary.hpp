#pragma once
// The font library (stb_truetype) is compiled into the engine from the system's header, in
// FontLibrary.cpp, so that its assertions reach the engine instead of stopping the program: a
// failed one throws out of the library call, and RunFontLibrary catches it, frees what the library
// had allocated inside the call and reports the fault. The files it is given are checked first
// (FontFileCheck.hpp); this is the safety net behind that check.
#include <functional>
#include <string>

namespace Kiv
{

// Runs calls into the font library. True when they finished; false, with the library's failed
// check in fault, when one of its assertions failed (everything it allocated meanwhile is freed).
bool RunFontLibrary(const std::function<void()>& calls, std::string& fault);

} // namespace Kiv
