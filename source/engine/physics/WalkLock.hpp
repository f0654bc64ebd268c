#pragma once
// Holds a registration list still (no compaction) for a walk, and keeps it alive even when a
// handler called during the walk removes its space.
#include <memory>

namespace Kiv
{

template <class List> class WalkLock
{
public:
    explicit WalkLock(std::shared_ptr<List> list) : mList(std::move(list)) { mList->Lock(); }
    ~WalkLock() { mList->Unlock(); }
    WalkLock(const WalkLock&) = delete;
    WalkLock& operator=(const WalkLock&) = delete;

private:
    std::shared_ptr<List> mList;
};

} // namespace Kiv
