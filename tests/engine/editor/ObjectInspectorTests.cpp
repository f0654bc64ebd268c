// The object inspector window: change detection around every open panel (nothing for an untouched
// panel, one event per changed frame carrying the state before), a drag that undoes as one, the
// add list, and removing a component through its context popup.
#include "WindowRig.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/physics/RigidBody.hpp"

#include <algorithm>
#include <cctype>

using namespace Kiv;
using namespace EditorTest;

namespace
{
// A component whose panel is one slider pair.
class SliderComp : public IComp
{
    KIV_TYPE(SliderComp, IComp, "Kiv::SliderComp")
public:
    bool IsEditable() const override { return true; }
    // Writes the slider's result straight into the property and announces nothing, so an event
    // seen by a test was raised by the code around this call.
    void Edit() override { amount.value = EditVec2Slider(amount.value, "Amount", 0.0f, 100.0f); }
    // The name is also the key that OnChange looks up in the old state. Change both together,
    // because at() throws on a missing key.
    Property<glm::vec2> amount{"amount", mProps};
};

// The component events the inspector sends, as they arrive.
struct EventLog
{
    struct Change
    {
        float before;
        float after;
        std::uint32_t item;
    };
    EventLog()
    {
        // Both handlers are bound to this object's address, so a log must stay where it was
        // constructed.
        listeners.GetOrAddSysListener<Kiv_ChangedPropertyInComponentEvent>()->AddMemberHandler(
            this, &EventLog::OnChange);
        listeners.GetOrAddSysListener<Kiv_DestroyComponentEvent>()->AddMemberHandler(this,
                                                                                     &EventLog::OnDestroy);
    }
    void OnChange(Kiv_ChangedPropertyInComponentEvent& e)
    {
        // Counted before the cast, so changes to components of other types show up in the total
        // too.
        ++changeEvents;
        // Only a SliderComp's state is read for "amount". The value before comes from the event's
        // saved state, the value after from the live component.
        if (auto* slider = dynamic_cast<SliderComp*>(e.component))
            changes.push_back(
                {e.oldState.at("amount").at("x").get<float>(), slider->amount.value.x, e.activeItem});
    }
    void OnDestroy(Kiv_DestroyComponentEvent& e)
    {
        // Has to be asked inside the handler: once the removal is done, the owner no longer holds
        // the component and the answer would be lost.
        destroyedWhileHeld.push_back(e.component->GetOwner()->HasComponent(e.component));
    }
    ListenerContainer listeners;
    int changeEvents = 0;
    std::vector<Change> changes;
    std::vector<bool> destroyedWhileHeld;
};

// Builds the object directly in the scene, which leaves the undo history empty, so the drag test
// can count records from zero. The object owns the returned slider.
SliderComp* AddGauge()
{
    GameObject* gauge = Scene::Instance()->CreateObject("Level", "Gauge");
    auto* slider = gauge->AddComponent(new SliderComp());
    gauge->Initialize();
    return slider;
}

std::string Upper(std::string text)
{
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Drags across the first slider of the pair from one fraction of its width to another.
void DragSlider(WindowRig& rig, float from, float to)
{
    // The slider must have been drawn already: the result of Find is dereferenced unchecked, so
    // callers open the panel and run a frame first.
    const KivTest::UiRect slider = *rig.ui.Find("Amount");
    const float y = slider.Center().y;
    // Maps a fraction of the width to a point: with edges at 200 and 300, 0.1 gives x = 210.
    const auto at = [&](float t) { return ImVec2(slider.min.x + (slider.max.x - slider.min.x) * t, y); };
    rig.ui.Drag(at(from), at(to), rig.Draw(), 5);
}
} // namespace

TEST(ObjectInspector, AnUntouchedPanelSendsNothing)
{
    WindowRig rig;
    // Declared after the rig, so it is destroyed before it.
    EventLog log;
    ASSERT_TRUE(rig.Click("Player"));
    // From the bottom up, so an opened panel never pushes the next header out of the region.
    for (const char* panel : {"Kiv::AABBCollision", "Kiv::RigidBody", "Kiv::TransformComp"})
        ASSERT_TRUE(rig.ui.DoubleClick(panel, rig.Draw())) << panel;
    // Idle frames with the panels open would expose a panel that alters its values merely by being
    // drawn.
    rig.Frame(5);
    // Without an open panel, the zero counts below would prove nothing.
    EXPECT_TRUE(rig.ui.Find("Translation")) << "the transform's panel is open";
    EXPECT_EQ(log.changeEvents, 0);
    EXPECT_EQ(UndoController::Instance()->HistoryCount(), 0u);
}

TEST(ObjectInspector, ADragSendsOneEventPerChangedFrameWithThePreviousStateAndUndoesAsOne)
{
    WindowRig rig;
    SliderComp* slider = AddGauge();
    EventLog log;
    ASSERT_TRUE(rig.Click("Gauge"));
    ASSERT_TRUE(rig.ui.DoubleClick("Kiv::SliderComp", rig.Draw()));
    rig.Frame();
    DragSlider(rig, 0.1f, 0.9f);
    // Kept as the value that undoing the second drag must bring back.
    const float afterFirst = slider->amount.value.x;
    ASSERT_GE(log.changes.size(), 3u);
    EXPECT_EQ(log.changes.front().before, 0.0f);
    for (std::size_t i = 1; i < log.changes.size(); ++i)
    {
        // Two frames moving 0 to 10 and 10 to 25 must log (0, 10) and (10, 25), so that no step is
        // lost or reported twice.
        EXPECT_EQ(log.changes[i].before, log.changes[i - 1].after) << "each carries the frame before";
        EXPECT_NE(log.changes[i].before, log.changes[i].after) << "only frames that changed";
        EXPECT_EQ(log.changes[i].item, log.changes[0].item);
    }
    EXPECT_NE(log.changes[0].item, 0u);
    EXPECT_EQ(UndoController::Instance()->HistoryCount(), 1u) << "one drag, one record";

    DragSlider(rig, 0.9f, 0.3f);
    EXPECT_EQ(UndoController::Instance()->HistoryCount(), 2u) << "a second drag is a record of its own";
    // The first undo must return to the end of the first drag, not to one of its frames, and the
    // second to the initial zero. Both are read through the same pointer, so undo has to restore
    // the value in place.
    ASSERT_TRUE(UndoController::Instance()->Undo());
    EXPECT_EQ(slider->amount.value.x, afterFirst);
    ASSERT_TRUE(UndoController::Instance()->Undo());
    EXPECT_EQ(slider->amount.value.x, 0.0f);
}

TEST(ObjectInspector, TheAddListIsSortedWithoutRegardToCaseAndSearchedTheSameWay)
{
    WindowRig rig;
    Widgets::ObjectInspector& inspector = rig.Inspector();
    const std::vector<std::string> all = inspector.ListedTypes();
    EXPECT_EQ(all.size(), Factory::Instance()->TypeNames().size());
    // A plain comparison would put "Zebra" before "apple", since capitals have lower codes.
    // Comparing uppercased copies puts "apple" first.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const std::string& a, const std::string& b)
                               { return Upper(a) < Upper(b); }));
    // The bound relies on mComponentSearch being an array; for a pointer, sizeof would give the
    // pointer's size.
    std::snprintf(inspector.mComponentSearch, sizeof inspector.mComponentSearch, "col");
    const std::vector<std::string> lower = inspector.ListedTypes();
    std::snprintf(inspector.mComponentSearch, sizeof inspector.mComponentSearch, "COL");
    EXPECT_EQ(inspector.ListedTypes(), lower);
    // Two empty lists would also be equal, so one known match is required. It has "Col" in the
    // middle of its name, which shows that the search is not limited to prefixes.
    EXPECT_NE(std::find(lower.begin(), lower.end(), "Kiv::AABBCollision"), lower.end());
    inspector.mComponentSearch[0] = '\0';
}

TEST(ObjectInspector, AComponentIsAddedFromTheListOnceAndUndoably)
{
    WindowRig rig;
    ASSERT_TRUE(rig.Click("Crate"));
    ASSERT_TRUE(rig.ui.Type("searchComponent", "rigid", rig.Draw()));
    rig.Frame();
    EXPECT_EQ(rig.ui.Count("Kiv::Renderable"), 1) << "only the crate's panel header, not the list";
    ASSERT_TRUE(rig.Click("Kiv::RigidBody"));
    GameObject* crate = Find("Crate");
    ASSERT_NE(crate->GetComponent<RigidBody>(), nullptr);
    rig.Frame();
    ASSERT_EQ(rig.ui.Count("Kiv::RigidBody"), 2) << "its panel header and the list's item";
    // This click must reach the list's item, not the header with the same label, or the unchanged
    // count would say nothing about adding twice.
    ASSERT_TRUE(rig.ui.Click("Kiv::RigidBody", rig.Draw(), 1));
    EXPECT_EQ(crate->GetComponents().size(), 3u) << "a type the object has is not added twice";
    // One undo is enough to remove the body, so the refused second add left no record of its own.
    ASSERT_TRUE(UndoController::Instance()->Undo());
    EXPECT_EQ(crate->GetComponent<RigidBody>(), nullptr);
}

TEST(ObjectInspector, RemovingAComponentSendsItsEventWhileItStillExists)
{
    WindowRig rig;
    EventLog log;
    // Comparing the whole scene's text at the end checks that undo restores the component's
    // values, not just its presence.
    const std::string before = SceneText();
    ASSERT_TRUE(rig.Click("Player"));
    ASSERT_TRUE(rig.RightClick("Kiv::RigidBody"));
    rig.Frame(2); // the popup takes its size, then its place around the mouse
    ASSERT_TRUE(rig.Click("Remove Component"));
    // Comparing the whole vector checks two things: exactly one event came, and the owner still
    // held the component then.
    EXPECT_EQ(log.destroyedWhileHeld, std::vector<bool>{true});
    EXPECT_EQ(Find("Player")->GetComponent<RigidBody>(), nullptr);
    // Checked before another frame is drawn, so the pointer must be dropped along with the removal
    // itself.
    EXPECT_EQ(rig.Inspector().GetContextComponent(), nullptr);
    rig.Frame();
    EXPECT_FALSE(rig.ui.Find("Remove Component"));
    ASSERT_TRUE(UndoController::Instance()->Undo());
    EXPECT_EQ(SceneText(), before);
}

TEST(ObjectInspector, AClickOutsideTheComponentPopupClosesItAndRemovesNothing)
{
    WindowRig rig;
    ASSERT_TRUE(rig.Click("Player"));
    ASSERT_TRUE(rig.RightClick("Kiv::RigidBody"));
    rig.Frame(2);
    ASSERT_TRUE(rig.ui.Find("Remove Component"));
    rig.ui.ClickAway(rig.Draw());
    rig.Frame();
    EXPECT_FALSE(rig.ui.Find("Remove Component"));
    EXPECT_EQ(rig.Inspector().GetContextComponent(), nullptr);
    EXPECT_NE(Find("Player")->GetComponent<RigidBody>(), nullptr);
}

TEST(ObjectInspector, TwoComponentsOfOneTypeHaveTheirOwnPanels)
{
    WindowRig rig;
    // The filter keeps the add list from contributing an item with the same label, so the count
    // below covers panel headers alone.
    std::snprintf(rig.Inspector().mComponentSearch, sizeof rig.Inspector().mComponentSearch, "none");
    ASSERT_TRUE(rig.Click("Twin"));
    rig.Frame();
    EXPECT_EQ(rig.ui.Count("Kiv::AABBCollision"), 2);
    // ImGui derives ids from labels, so two headers with the same text collide unless something
    // else tells them apart.
    EXPECT_TRUE(rig.ui.DuplicateIds().empty());
}

TEST(ObjectInspector, AnInspectedObjectThatGoesLeavesNothingBehind)
{
    WindowRig rig;
    ASSERT_TRUE(rig.Click("Crate"));
    // The open popup makes the inspector hold a component as well as the object, and both
    // disappear in the destruction below.
    ASSERT_TRUE(rig.RightClick("Kiv::Renderable"));
    rig.Frame();
    GameObject::DestroyNow(Find("Crate"));
    rig.Frame(2);
    EXPECT_TRUE(rig.ui.HasText("Not inspecting any object"));
    EXPECT_EQ(rig.Inspector().GetContextComponent(), nullptr);
}
