/*
 * Turns edit events into IChange records and replays them backwards or forwards. The handlers
 * build records and hand them to Record, which empties the redo queue and pushes onto the ring;
 * Undo moves the newest record from the ring to the redo queue, and Redo moves it back. The
 * controller owns a record in either place, so a record must sit in only one of them. Edits caused
 * by a replay would arrive as events too, and mbSuppress keeps them from being recorded.
 */
#include "engine/editor/UndoController.hpp"

#include "engine/editor/Changes.hpp"
#include "engine/editor/Editor.hpp"
#include "engine/editor/ImGuiCompat.hpp"
#include "engine/manager/GameObject.hpp"

#include <SDL_scancode.h>
#include <imgui_internal.h>

namespace Kiv
{

UndoController::~UndoController()
{
    ClearHistory();
}

bool UndoController::Initialize()
{
    GetOrAddSysListener<Kiv_CreateObjectEvent>()->AddMemberHandler(this, &UndoController::OnCreateObject);
    GetOrAddSysListener<Kiv_DestroyObjectEvent>()->AddMemberHandler(this, &UndoController::OnDestroyObject);
    GetOrAddSysListener<Kiv_CreateComponentEvent>()->AddMemberHandler(this,
                                                                      &UndoController::OnCreateComponent);
    GetOrAddSysListener<Kiv_DestroyComponentEvent>()->AddMemberHandler(this,
                                                                       &UndoController::OnDestroyComponent);
    GetOrAddSysListener<Kiv_ChangedPropertyInComponentEvent>()->AddMemberHandler(
        this, &UndoController::OnChangedProperty);
    return true;
}

void UndoController::Update()
{
    // Runs before the early returns, so a finished drag stops merging even while the game plays.
    CloseFinishedMerge();
    if (Editor::Exists() && Editor::Instance()->IsPlaying() && !Editor::Instance()->IsPaused()) return;
    // The keys as the editor's ImGui frame saw them; only Left Ctrl counts.
    if (!ImGui::GetCurrentContext() || !EditorShortcutsAllowed() ||
        !ImGuiCompat::IsScancodeDown(SDL_SCANCODE_LCTRL))
        return;
    if (ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_Z))
        Undo();
    else if (ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_Y))
        Redo();
}

// Once the field is no longer ImGui's active item, a later edit made with it starts an undo step
// of its own.
void UndoController::CloseFinishedMerge()
{
    if (!mMergeItem) return;
    if (!ImGui::GetCurrentContext() || ImGui::GetActiveID() != mMergeItem) mMergeItem = 0;
}

// ---------------------------------------------------------------------------------------------
// The ring

void UndoController::Push(IChange* change)
{
    if (!change) return;
    mMergeItem = 0;
    // A full ring holds its oldest change here: with 50 kept, the 51st push deletes the first. An
    // unused slot is null, and deleting null does nothing.
    delete mRing[mTop];
    mRing[mTop] = change;
    mTop = (mTop + 1) % kHistorySize;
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
    Push(change);
}

// Puts back the previous flag values rather than false, so suppression set by a caller outlasts
// the undo or redo.
template <class F> void UndoController::Restoring(F&& operation)
{
    const bool suppress = mbSuppress;
    const bool restoring = mbRestoring;
    mbSuppress = mbRestoring = true;
    operation();
    mbSuppress = suppress;
    mbRestoring = restoring;
}

bool UndoController::Undo()
{
    // With mTop at 0, Previous gives (0 + 50 - 1) % 50 = 49, the last slot.
    const std::size_t newest = Previous(mTop);
    IChange* change = mRing[newest];
    if (!change) return false;
    mMergeItem = 0;
    Restoring([change] { change->Undo(); });
    mRedo.push_back(change);
    // The redo queue owns the change now; left in the slot, it would be deleted by a later Push as
    // well.
    mRing[newest] = nullptr;
    mTop = newest;
    return true;
}

bool UndoController::Redo()
{
    if (mRedo.empty()) return false;
    IChange* change = mRedo.back();
    Restoring([change] { change->Redo(); });
    mRedo.pop_back();
    // Push and not Record, since Record would delete the redo entries still waiting.
    Push(change);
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
    mMergeItem = 0;
    ClearRedo();
}

void UndoController::ClearRedo()
{
    while (!mRedo.empty())
    {
        delete mRedo.back();
        mRedo.pop_back();
    }
}

std::size_t UndoController::HistoryCount() const
{
    std::size_t count = 0;
    for (IChange* slot : mRing)
        count += slot != nullptr;
    return count;
}

// ---------------------------------------------------------------------------------------------
// The edit events

void UndoController::OnCreateObject(Kiv_CreateObjectEvent& event)
{
    if (mbSuppress || !event.object) return;
    Record(new CreateObject(*event.object));
}

void UndoController::OnDestroyObject(Kiv_DestroyObjectEvent& event)
{
    if (mbSuppress || !event.object) return;
    // A space is never brought back by undo; its destruction still ends what could be redone.
    if (!event.object->GetParent())
    {
        ClearRedo();
        return;
    }
    Record(new DestroyObject(*event.object));
}

void UndoController::OnCreateComponent(Kiv_CreateComponentEvent& event)
{
    if (mbSuppress || !event.component) return;
    Record(new CreateComponent(*event.component));
}

void UndoController::OnDestroyComponent(Kiv_DestroyComponentEvent& event)
{
    if (mbSuppress || !event.component) return;
    Record(new DestroyComponent(*event.component));
}

void UndoController::OnChangedProperty(Kiv_ChangedPropertyInComponentEvent& event)
{
    if (mbSuppress || !event.component) return;
    auto* change = new ChangeComponent(*event.component, event.oldState);
    const auto* newest = dynamic_cast<const ChangeComponent*>(Newest());
    // Example: a drag takes a value from 1 to 2 to 3. The first event records the state with 1;
    // the second comes from the same field and component, so its record is dropped and the one
    // with 1 remains for Undo.
    if (event.activeItem && event.activeItem == mMergeItem && newest && newest->SameComponent(*change))
    {
        // The newest record already holds the state from before this field became active.
        delete change;
        ClearRedo();
        return;
    }
    Record(change);
    // Set after Record, because Push resets it to 0.
    mMergeItem = event.activeItem;
}

} // namespace Kiv
