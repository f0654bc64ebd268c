// The widget manager: listeners made once, widgets listed once, drawn in registration order while
// open and enabled.
#include "EditorFixture.hpp"

#include "engine/editor/EditorCamera.hpp"
#include "engine/editor/widgets/IWidget.hpp"
#include "engine/editor/widgets/ObjectHierarchy.hpp"
#include "engine/editor/widgets/ObjectInspector.hpp"

using namespace Kiv;

namespace
{
// A widget that notes when it is drawn.
class NoteWidget : public IWidget
{
public:
    // Keeps a reference to the caller's list, so the list has to outlive the widget. In the test
    // below it is declared first for that reason.
    NoteWidget(std::vector<std::string>& notes, std::string name) : mNotes(notes), mNoteName(std::move(name))
    {
    }
    void Draw() override { mNotes.push_back(mNoteName); }
    ISystem* GetInstance() override { return this; }

private:
    std::vector<std::string>& mNotes;
    std::string mNoteName;
};
} // namespace

// Initialize is called twice by hand and the counts are compared, so a repeated start must find
// what is already there instead of adding to it.
TEST(WidgetManager, ASecondInitializeMakesNoSecondListenerAndListsNoWidgetTwice)
{
    KivTest::EngineHarness engine;
    WidgetManager& manager = *WidgetManager::Instance();
    manager.Initialize();
    const std::size_t listeners = manager.listeners.size();
    const std::vector<IWidget*> widgets = manager.Widgets();
    EXPECT_EQ(listeners, 9u);
    EXPECT_EQ(widgets, (std::vector<IWidget*>{Widgets::ObjectHierarchy::Instance(),
                                              Widgets::ObjectInspector::Instance()}));
    EXPECT_TRUE(manager.mbEnabled);
    // Closed on purpose: only a second Initialize that really runs through the widgets can open it
    // again.
    Widgets::ObjectInspector::Instance()->mbOpen = false;
    manager.Initialize();
    EXPECT_EQ(manager.listeners.size(), listeners);
    EXPECT_EQ(manager.Widgets(), widgets);
    EXPECT_TRUE(Widgets::ObjectInspector::Instance()->mbOpen) << "the default Initialize opens again";
    WidgetManager::DestroyAll();
    Editor_Camera::DestroyInstance();
}

TEST(WidgetManager, OpenWidgetsAreDrawnInRegistrationOrderOnlyWhileEnabled)
{
    std::vector<std::string> notes;
    NoteWidget first(notes, "first");
    NoteWidget second(notes, "second");
    WidgetManager& manager = *WidgetManager::Instance();
    // Initialising a widget enters it in the manager's list, so these two calls set the drawing
    // order.
    first.Initialize();
    second.Initialize();
    manager.mbEnabled = true;
    manager.Update();
    second.mbOpen = false;
    manager.Update();
    manager.mbEnabled = false;
    second.mbOpen = true;
    manager.Update();
    manager.mbEnabled = true;
    manager.Update();
    // The first update draws both, the second only the open one, the third nothing because the
    // manager is disabled, and the fourth both again.
    EXPECT_EQ(notes, (std::vector<std::string>{"first", "second", "first", "first", "second"}));
    // Drops the manager while the two local widgets it lists still exist.
    WidgetManager::DestroyInstance();
}
