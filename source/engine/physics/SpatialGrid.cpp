/*
 * Files integer entries under the grid cells their bounds touch and keeps that filing current as
 * the bounds move. Place compares the new cells with the placement recorded in mPlaced and, when
 * they differ, erases the entry from its old cells before inserting it into the new ones. Insert
 * first has Cover prepare the storage, which may enlarge the array or move every cell to the hash
 * map, where they stay until Reset. Erase finds the cells through the recorded placement.
 */
#include "engine/physics/SpatialGrid.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kiv
{

// The cell size must not be zero, since its inverse is taken here. The ranges go back to x1 below
// x0, which Insert and Cover read as empty.
void SpatialGrid::Reset(float cellSize)
{
    mCellSize = cellSize;
    mInvCellSize = 1.0f / cellSize;
    mCount = 0;
    mOccupied = 0;
    mDense = true;
    mArray.clear();
    mArrayRange = CellRange{};
    mCells.clear();
    mLarge.clear();
    mPlaced.clear();
    mExtent = CellRange{};
}

// Both ends are inclusive: at a cell size of 256, bounds from 0 to 256 cover cells 0 and 1.
SpatialGrid::CellRange SpatialGrid::RangeOf(const Bounds& bounds) const
{
    return {CellOf(bounds.min.x), CellOf(bounds.min.y), CellOf(bounds.max.x), CellOf(bounds.max.y)};
}

void SpatialGrid::Place(std::uint32_t entry, const Bounds& bounds)
{
    if (entry >= mPlaced.size()) mPlaced.resize(entry + 1);
    Placement next;
    next.range = RangeOf(bounds);
    next.placed = true;
    const std::int64_t cells = (static_cast<std::int64_t>(next.range.x1) - next.range.x0 + 1) *
                               (static_cast<std::int64_t>(next.range.y1) - next.range.y0 + 1);
    next.large = cells > kMaxCellsPerEntry;
    Placement& current = mPlaced[entry];
    if (current.placed)
    {
        // A large entry sits in no cell, so moving it needs no work while it stays large. Its
        // recorded range may then go stale, but Erase does not read the range of a large entry.
        if (current.large == next.large && (next.large || current.range == next.range)) return;
        Erase(entry, current);
    }
    Insert(entry, next);
    current = next;
}

void SpatialGrid::Remove(std::uint32_t entry)
{
    if (!Contains(entry)) return;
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
    // Must precede the loop: while dense, CellAt dereferences what FindCell returns, and that is
    // null outside the array.
    Cover(r);
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
        for (std::int32_t y = r.y0; y <= r.y1; ++y)
        {
            Cell& cell = CellAt(x, y);
            if (cell.size == 0) ++mOccupied;
            cell.Add(entry);
        }
}

void SpatialGrid::Erase(std::uint32_t entry, const Placement& placement)
{
    --mCount;
    auto drop = [entry](std::vector<std::uint32_t>& list)
    {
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
            if (Cell* cell = FindCell(x, y); cell && cell->size > 0)
            {
                cell->Drop(entry);
                if (cell->size > 0) continue;
                --mOccupied;
                // Emptied cells leave the map, so it holds just the occupied ones; array cells
                // stay in place.
                if (!mDense) mCells.erase(Key(x, y));
            }
}

SpatialGrid::Cell& SpatialGrid::CellAt(std::int32_t x, std::int32_t y)
{
    if (mDense) return *FindCell(x, y);
    return mCells[Key(x, y)];
}

void SpatialGrid::Cover(const CellRange& range)
{
    CellRange& r = mArrayRange;
    if (!mDense || (r.x0 <= range.x0 && range.x1 <= r.x1 && r.y0 <= range.y0 && range.y1 <= r.y1)) return;
    // Grown with room to spare, so an area filling up piece by piece is laid out a few times only.
    const bool empty = r.x1 < r.x0;
    std::int64_t x0 = empty ? range.x0 : std::min(r.x0, range.x0);
    std::int64_t y0 = empty ? range.y0 : std::min(r.y0, range.y0);
    std::int64_t x1 = empty ? range.x1 : std::max(r.x1, range.x1);
    std::int64_t y1 = empty ? range.y1 : std::max(r.y1, range.y1);
    // A quarter of the side plus one is added at each end: 8 columns get 3 on both sides and
    // become 14.
    const std::int64_t spareX = (x1 - x0 + 1) / 4 + 1;
    const std::int64_t spareY = (y1 - y0 + 1) / 4 + 1;
    x0 -= spareX;
    x1 += spareX;
    y0 -= spareY;
    y1 += spareY;
    constexpr std::int64_t kLimit = 1'000'000'000;
    const std::int64_t area = (x1 - x0 + 1) * (y1 - y0 + 1);
    // mCount already includes the entry being inserted; with 100 entries the array may have up to
    // 4496 cells.
    if (x0 < -kLimit || y0 < -kLimit || x1 > kLimit || y1 > kLimit ||
        area > 4 * static_cast<std::int64_t>(mCount) + 4096)
    {
        // Too sparse for an array: every cell moves to the hash map.
        const auto height = static_cast<std::size_t>(r.y1 - r.y0 + 1);
        // Cells lie column by column, so with a height of 10, index 37 is column 3, row 7. Before
        // the first layout the height is 0, but the array is empty too and nothing is divided.
        for (std::size_t i = 0; i < mArray.size(); ++i)
            if (mArray[i].size > 0)
                mCells.emplace(Key(r.x0 + static_cast<std::int32_t>(i / height),
                                   r.y0 + static_cast<std::int32_t>(i % height)),
                               std::move(mArray[i]));
        mArray.clear();
        mDense = false;
        return;
    }
    const CellRange next{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                         static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1)};
    std::vector<Cell> cells(static_cast<std::size_t>(area));
    const auto nextHeight = static_cast<std::size_t>(next.y1 - next.y0 + 1);
    if (!empty)
    {
        const auto height = static_cast<std::size_t>(r.y1 - r.y0 + 1);
        for (std::size_t i = 0; i < mArray.size(); ++i)
        {
            const auto x = static_cast<std::size_t>(r.x0 + static_cast<std::int32_t>(i / height) - next.x0);
            const auto y = static_cast<std::size_t>(r.y0 + static_cast<std::int32_t>(i % height) - next.y0);
            cells[x * nextHeight + y] = std::move(mArray[i]);
        }
    }
    mArray.swap(cells);
    // Changes together with the array, since FindCell turns coordinates into indices through this
    // range.
    r = next;
}

void SpatialGrid::Cell::Add(std::uint32_t entry)
{
    if (size < kInCell)
        items[size] = entry;
    else
        more.push_back(entry);
    ++size;
}

// Keeps the in-place slots full while the overflow list holds anything, as ForEach expects. With
// 11 entries, dropping the one in slot 2 moves the back of the overflow there, leaving 9 in place
// and 1 over. An entry not found changes nothing.
void SpatialGrid::Cell::Drop(std::uint32_t entry)
{
    // The last entry takes the dropped one's place.
    std::uint32_t* at = std::find(items, items + std::min(size, kInCell), entry);
    if (at == items + std::min(size, kInCell))
    {
        auto it = std::find(more.begin(), more.end(), entry);
        if (it == more.end()) return;
        *it = more.back();
        more.pop_back();
        --size;
        return;
    }
    if (size > kInCell)
    {
        *at = more.back();
        more.pop_back();
    }
    else
        *at = items[size - 1];
    --size;
}

} // namespace Kiv
