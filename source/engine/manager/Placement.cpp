#include "engine/manager/Placement.hpp"

namespace Kiv
{
namespace
{
std::vector<const TransformComp*>& MovedQueue()
{
    static std::vector<const TransformComp*> queue;
    return queue;
}
} // namespace

void Placement::StructureChanged()
{
    // A reader re-reads everything after a structure change, so the queue has nothing to add; a new
    // generation lets every transform join the next one.
    ++sEpoch;
    ++sGeneration;
    MovedQueue().clear();
}

void Placement::Queue(const TransformComp* transform)
{
    MovedQueue().push_back(transform);
}

void Placement::TakeMoved(std::vector<const TransformComp*>& moved)
{
    moved.clear();
    moved.swap(MovedQueue());
    ++sGeneration;
}

} // namespace Kiv
