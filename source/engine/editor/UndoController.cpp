#include "engine/editor/UndoController.hpp"

namespace Kiv
{

UndoController::~UndoController()
{
    ClearHistory();
}

void UndoController::Record(IChange* change)
{
    if (!change) return;
    if (mbSuppress)
    {
        delete change;
        return;
    }
    ClearRedo();
    delete mRing[mTop];
    mRing[mTop] = change;
    mTop = (mTop + 1) % kHistorySize;
}

bool UndoController::Undo()
{
    const std::size_t last = (mTop + kHistorySize - 1) % kHistorySize;
    IChange* change = mRing[last];
    if (!change) return false;
    mRing[last] = nullptr;
    mTop = last;
    mbRestoring = true;
    change->Undo();
    mbRestoring = false;
    mRedo.push_back(change);
    return true;
}

bool UndoController::Redo()
{
    if (mRedo.empty()) return false;
    IChange* change = mRedo.back();
    mRedo.pop_back();
    mbRestoring = true;
    change->Redo();
    mbRestoring = false;
    delete mRing[mTop];
    mRing[mTop] = change;
    mTop = (mTop + 1) % kHistorySize;
    return true;
}

void UndoController::ClearHistory()
{
    for (IChange*& slot : mRing)
    {
        delete slot;
        slot = nullptr;
    }
    mTop = 0;
    ClearRedo();
}

void UndoController::ClearRedo()
{
    for (IChange* change : mRedo)
        delete change;
    mRedo.clear();
}

std::size_t UndoController::HistoryCount() const
{
    std::size_t count = 0;
    for (IChange* slot : mRing)
        count += slot != nullptr;
    return count;
}

} // namespace Kiv
