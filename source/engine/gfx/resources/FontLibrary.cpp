#include "engine/gfx/resources/FontLibrary.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace Kiv
{
namespace
{
// A failed assertion of the font library.
class FontLibraryFault : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the library has allocated inside the running RunFontLibrary (on this thread).
thread_local std::vector<void*>* tAllocations = nullptr;
} // namespace

[[noreturn]] void FontLibraryAssertFailed(const char* condition, int line)
{
    throw FontLibraryFault("the font library's check \"" + std::string(condition) + "\" (line " +
                           std::to_string(line) + ") failed");
}

void* FontLibraryAllocate(std::size_t bytes)
{
    void* memory = std::malloc(bytes);
    if (memory && tAllocations) tAllocations->push_back(memory);
    return memory;
}

void FontLibraryFree(void* memory)
{
    if (!memory) return;
    if (tAllocations)
    {
        auto it = std::find(tAllocations->rbegin(), tAllocations->rend(), memory);
        if (it != tAllocations->rend()) tAllocations->erase(std::next(it).base());
    }
    std::free(memory);
}

bool RunFontLibrary(const std::function<void()>& calls, std::string& fault)
{
    std::vector<void*> allocations;
    std::vector<void*>* outer = tAllocations;
    tAllocations = &allocations;
    try
    {
        calls();
    }
    catch (const FontLibraryFault& failed)
    {
        tAllocations = outer;
        for (void* memory : allocations)
            std::free(memory);
        fault = failed.what();
        return false;
    }
    catch (...)
    {
        tAllocations = outer;
        for (void* memory : allocations)
            std::free(memory);
        throw;
    }
    tAllocations = outer;
    return true;
}

} // namespace Kiv

// The library itself. Its packer types come from the rectangle packer's header, as in every file
// that calls it; the packer's own code and the PNG writer stay in the system's stb library.
#define STBTT_assert(condition)                                                                              \
    ((condition) ? static_cast<void>(0) : ::Kiv::FontLibraryAssertFailed(#condition, __LINE__))
#define STBTT_malloc(bytes, user) (static_cast<void>(user), ::Kiv::FontLibraryAllocate(bytes))
#define STBTT_free(memory, user) (static_cast<void>(user), ::Kiv::FontLibraryFree(memory))
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop
