#pragma once
// The editor's undo system. It exists also when the editor never runs: scene loading suspends its
// recording and clears its history, and object reading asks whether a record is being restored.
#include "engine/core/ISystem.hpp"

#include <array>
#include <deque>

namespace Kiv
{

// One undoable edit.
class IChange
{
public:
    virtual ~IChange() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

class UndoController : public TSystem<UndoController>
{
    KIV_TYPE(UndoController, ISystem, "Kiv::UndoController")
public:
    static constexpr std::size_t kHistorySize = 50;

    ~UndoController() override;

    // While set, object and component edits are not recorded.
    bool IsSuppressed() const { return mbSuppress; }
    void SetSuppressed(bool suppress) { mbSuppress = suppress; }
    // Set while an undo or redo record rebuilds objects; object reading then keeps stored ids.
    bool IsRestoring() const { return mbRestoring; }
    void SetRestoring(bool restoring) { mbRestoring = restoring; }

    // Records a change (taking ownership) unless suppressed; the oldest falls out of the ring.
    void Record(IChange* change);
    bool Undo();
    bool Redo();
    // Deletes every recorded change and every redo entry.
    void ClearHistory();
    void ClearRedo();

    std::size_t HistoryCount() const;
    std::size_t RedoCount() const { return mRedo.size(); }

private:
    friend class TSystem<UndoController>;
    UndoController() = default;

    std::array<IChange*, kHistorySize> mRing{};
    std::size_t mTop = 0; // the slot the next change goes into
    std::deque<IChange*> mRedo;
    bool mbSuppress = false;
    bool mbRestoring = false;
};

} // namespace Kiv
