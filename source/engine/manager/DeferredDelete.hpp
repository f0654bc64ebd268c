#pragma once
// Deletion that waits for the running pass. While an event delivery or an update pass is in
// progress, an object, component or handler that is destroyed is unlinked at once (so nothing
// reaches it any more) but its memory is freed only when the outermost pass returns: the code
// that destroyed it, possibly one of its own member functions, is still on the stack.
namespace Kiv
{

class DeletionScope
{
public:
    DeletionScope();
    ~DeletionScope();
    DeletionScope(const DeletionScope&) = delete;
    DeletionScope& operator=(const DeletionScope&) = delete;

    static bool Active();

private:
    static void Flush();
};

namespace Detail
{
void Defer(void* pointer, void (*deleter)(void*));
}

template <class T> void DeleteOrDefer(T* pointer)
{
    if (!pointer) return;
    if (!DeletionScope::Active())
    {
        delete pointer;
        return;
    }
    Detail::Defer(pointer, [](void* p) { delete static_cast<T*>(p); });
}

} // namespace Kiv
