#include "engine/physics/SpatialGrid.hpp"

#include <algorithm>
#include <cmath>

namespace Kiv
{

void SpatialGrid::Reset(float cellSize)
{
    mCellSize = cellSize;
    mInvCellSize = 1.0f / cellSize;
    mCount = 0;
    mCells.clear();
    mLarge.clear();
    mPlaced.clear();
    mExtent = CellRange{};
}

std::int32_t SpatialGrid::CellOf(float v) const
{
    // Far-away coordinates share the outermost cells instead of overflowing.
    const float cell = std::floor(v * mInvCellSize);
    return static_cast<std::int32_t>(std::clamp(cell, -1.0e9f, 1.0e9f));
}

SpatialGrid::CellRange SpatialGrid::RangeOf(const Bounds& bounds) const
{
    return {CellOf(bounds.min.x), CellOf(bounds.min.y), CellOf(bounds.max.x), CellOf(bounds.max.y)};
}

void SpatialGrid::Place(std::uint32_t entry, const Bounds& bounds)
{
    if (entry >= mPlaced.size())
        mPlaced.resize(entry + 1);
    Placement next;
    next.range = RangeOf(bounds);
    next.placed = true;
    const std::int64_t cells = (static_cast<std::int64_t>(next.range.x1) - next.range.x0 + 1) *
                               (static_cast<std::int64_t>(next.range.y1) - next.range.y0 + 1);
    next.large = cells > kMaxCellsPerEntry;
    Placement& current = mPlaced[entry];
    if (current.placed)
    {
        if (current.large == next.large && (next.large || current.range == next.range))
            return;
        Erase(entry, current);
    }
    Insert(entry, next);
    current = next;
}

void SpatialGrid::Remove(std::uint32_t entry)
{
    if (!Contains(entry))
        return;
    Erase(entry, mPlaced[entry]);
    mPlaced[entry] = Placement{};
}

void SpatialGrid::Insert(std::uint32_t entry, const Placement& placement)
{
    ++mCount;
    if (placement.large)
    {
        mLarge.push_back(entry);
        return;
    }
    const CellRange& r = placement.range;
    if (mExtent.x1 < mExtent.x0)
        mExtent = r;
    else
        mExtent = {std::min(mExtent.x0, r.x0), std::min(mExtent.y0, r.y0), std::max(mExtent.x1, r.x1),
                   std::max(mExtent.y1, r.y1)};
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
        for (std::int32_t y = r.y0; y <= r.y1; ++y)
            mCells[Key(x, y)].push_back(entry);
}

void SpatialGrid::Erase(std::uint32_t entry, const Placement& placement)
{
    --mCount;
    auto drop = [entry](std::vector<std::uint32_t>& list) {
        auto it = std::find(list.begin(), list.end(), entry);
        if (it != list.end())
        {
            *it = list.back();
            list.pop_back();
        }
    };
    if (placement.large)
    {
        drop(mLarge);
        return;
    }
    const CellRange& r = placement.range;
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
        for (std::int32_t y = r.y0; y <= r.y1; ++y)
        {
            auto it = mCells.find(Key(x, y));
            if (it != mCells.end())
                drop(it->second);
        }
}

} // namespace Kiv
