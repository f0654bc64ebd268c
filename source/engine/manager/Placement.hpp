#pragma once
// A cheap signal that something a world placement is computed from may have changed, for a cache
// of world placements (the physics step's collider cache) that re-reads only what was signalled.
//
// Two kinds of change:
// - A transform's own values: `TransformComp`'s non-const `Local()` and its JSON read queue the
//   transform, once until the queue is next taken, so the cache re-reads only the transforms
//   written. The reference `Local()` returns is for writing at once: a write through a reference
//   kept past a ray cast or a collision event is not seen (fetch it again instead of keeping it).
// - Everything else a placement is computed from: an object's parent link, its component list,
//   cached transform and main collider, a component's owner, a collider's shape and offset, a
//   component read from JSON, written through its property map or destroyed. `StructureChanged`
//   counts the structure epoch up and empties the queue: the cache then re-reads everything, and
//   the physics step re-reads which collider places each body.
// A signal may be conservative (a non-const `Local()` used only to read): it costs a re-read, never a
// wrong placement. The queue has one reader, `CollisionMgr`, which hands it on to every space.
#include <cstdint>
#include <vector>

namespace Kiv
{

class TransformComp;

class Placement
{
public:
    static void StructureChanged();
    static std::uint64_t StructureEpoch() { return sEpoch; }

    // Queues the transform unless it is queued already; `mark` is the transform's own record of
    // the queue generation it joined.
    static void Moved(const TransformComp* transform, std::uint64_t& mark)
    {
        if (mark != sGeneration)
        {
            mark = sGeneration;
            Queue(transform);
        }
    }
    // Hands over the transforms queued since the last call, each once; the queue starts afresh. A
    // queued transform is alive: destroying one changes the structure, which empties the queue.
    static void TakeMoved(std::vector<const TransformComp*>& moved);

private:
    static void Queue(const TransformComp* transform);

    static inline std::uint64_t sEpoch = 1;
    static inline std::uint64_t sGeneration = 1;
};

} // namespace Kiv
