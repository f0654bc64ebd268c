#pragma once
// The editor's undo system. It learns of edits only through five engine events (objects created
// and destroyed, components added, removed and changed), keeps the last 50 in a ring and undoes
// and redoes them with Left Ctrl+Z and Left Ctrl+Y.
// It exists also when the editor never runs: scene loading suspends its recording and clears its
// history, and object reading asks whether a record is being restored.
#include "engine/core/ISystem.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/events/SystemEventDispatcher.hpp"

#include <array>
#include <cstdint>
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

class UndoController : public TSystem<UndoController>, public ListenerContainer
{
    KIV_TYPE(UndoController, ISystem, "Kiv::UndoController")
public:
    static constexpr std::size_t kHistorySize = 50;

    ~UndoController() override;

    // Subscribes to the five edit events (once, however often it is called).
    bool Initialize() override;
    // The keys: Left Ctrl+Z undoes, Left Ctrl+Y redoes; nothing while the editor plays unpaused or
    // while the editor's text fields and sliders have the keyboard.
    void Update() override;

    // While set, object and component edits are not recorded.
    bool IsSuppressed() const { return mbSuppress; }
    void SetSuppressed(bool suppress) { mbSuppress = suppress; }
    // Set while an undo or redo record rebuilds objects; object reading then keeps stored ids.
    bool IsRestoring() const { return mbRestoring; }
    void SetRestoring(bool restoring) { mbRestoring = restoring; }

    // Puts a change (taking ownership) into the next slot of the ring, deleting the one it evicts.
    void Push(IChange* change);
    // What every new edit does: nothing while suppressed (the change is deleted), otherwise the
    // redo queue is emptied and the change pushed.
    void Record(IChange* change);
    bool Undo();
    bool Redo();
    // Deletes every recorded change and every redo entry.
    void ClearHistory();
    void ClearRedo();

    std::size_t HistoryCount() const;
    std::size_t RedoCount() const { return mRedo.size(); }
    // The most recent change, or null.
    const IChange* Newest() const { return mRing[Previous(mTop)]; }

    void OnCreateObject(Kiv_CreateObjectEvent& event);
    void OnDestroyObject(Kiv_DestroyObjectEvent& event);
    void OnCreateComponent(Kiv_CreateComponentEvent& event);
    void OnDestroyComponent(Kiv_DestroyComponentEvent& event);
    // A change sent while an editor field stays active (a slider being dragged, a name being
    // typed) is folded into the newest record when that record is a change of the same component
    // made with the same field: one drag is one undo, holding the state from before the drag.
    void OnChangedProperty(Kiv_ChangedPropertyInComponentEvent& event);

private:
    friend class TSystem<UndoController>;
    UndoController() = default;

    static std::size_t Previous(std::size_t slot) { return (slot + kHistorySize - 1) % kHistorySize; }
    // Runs one undo or redo with recording off and the restoring flag on.
    template <class F> void Restoring(F&& operation);
    // The field whose changes are still being folded stops counting once it is no longer active.
    void CloseFinishedMerge();

    std::array<IChange*, kHistorySize> mRing{};
    std::size_t mTop = 0; // the slot the next change goes into
    std::deque<IChange*> mRedo;
    bool mbSuppress = false;
    bool mbRestoring = false;
    std::uint32_t mMergeItem = 0; // the editor field whose changes fold into the newest record
};

} // namespace Kiv
