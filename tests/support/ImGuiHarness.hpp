#pragma once
// The headless ImGui fixture: a context of its own with a display size and a frame step, the font
// atlas built once for the whole test program, and frames run from NewFrame to Render without a
// renderer. Input is scripted the way a person gives it (mouse position, buttons and wheel, keys by
// SDL scancode with modifiers, typed characters) and reaches ImGui at the next frame.
//
// Every item ImGui adds and every text it draws is recorded while a frame runs, so a test finds a
// widget by its label once it has been drawn, then clicks, drags, types into or drops on it and
// reads the result back from the code under test. A widget is "named" by a label when its id is the
// label's (or the hidden label's, "###" + label) in the id scope it was drawn in, or when it was
// drawn inside an id scope pushed with that label: so the inspector rows are found by their row
// label, buttons, menu items and selectables by their caption, and Find(label, 1) is the second
// field of a three-float row.
//
// The recording needs the test program linked with the wrapped ImGui calls that tests/CMakeLists.txt
// sets up for every program linking kiv_test_support.
#include "engine/editor/ImGuiCompat.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ImGuiContext;

namespace KivTest
{

struct UiRect
{
    ImVec2 min;
    ImVec2 max;
    ImVec2 Center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

struct Modifiers
{
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// How Type ends the entry.
enum class Commit
{
    Enter,     // press Enter in the field (a multi-line field takes it as a new line)
    ClickAway, // click where nothing is, which ends any entry
    None       // leave the field active
};

class ImGuiHarness
{
public:
    using Draw = std::function<void()>;

    struct Item
    {
        unsigned id = 0;
        UiRect rect;
        // The part of it inside its window's clipping rectangle: what a pointer can reach.
        UiRect visibleRect;
        std::vector<unsigned> idStack; // the id scopes it was drawn in, window first
        std::string window;
        bool visible = true; // not wholly clipped away
    };
    struct DrawnText
    {
        std::string text;
        UiRect rect;
    };

    explicit ImGuiHarness(ImVec2 displaySize = {1280.0f, 720.0f}, float frameStep = 1.0f / 60.0f);
    ~ImGuiHarness();
    ImGuiHarness(const ImGuiHarness&) = delete;
    ImGuiHarness& operator=(const ImGuiHarness&) = delete;

    ImGuiIO& IO();

    // One frame: the scripted input, NewFrame, draw inside the window "Panel" (at the origin, as
    // large as the display), Render. RawFrame leaves the windows to draw.
    void Frame(const Draw& draw);
    void Frames(int count, const Draw& draw);
    void RawFrame(const Draw& draw);
    // Whether Frame wraps draw in the window "Panel" (true) or leaves the windows to it.
    void DrawInPanel(bool inPanel) { mInPanel = inPanel; }

    // ---- scripted input, taken by the next frame ----
    void MoveMouse(ImVec2 position);
    void MouseButton(int button, bool down);
    void Wheel(float steps);
    void Key(int scancode, bool down);
    void SetModifiers(Modifiers modifiers);
    void Chars(const std::string& utf8);

    // ---- what a person does; each runs the frames it needs ----
    // Moves onto the widget named by label (the index-th of them) and clicks it. False when no such
    // widget was drawn (in the previous frame, or in a first frame this runs).
    bool Click(const std::string& label, const Draw& draw, int index = 0, int button = 0);
    bool DoubleClick(const std::string& label, const Draw& draw, int index = 0);
    void ClickAt(ImVec2 position, const Draw& draw, int button = 0);
    // Clicks where no window is.
    void ClickAway(const Draw& draw);
    // Holds the left button down at from, moves to to in steps, releases.
    void Drag(ImVec2 from, ImVec2 to, const Draw& draw, int steps = 4);
    // Clicks into the field, selects all of it (Ctrl+A), types the text and commits.
    bool Type(const std::string& label, const std::string& text, const Draw& draw, int index = 0,
              Commit commit = Commit::Enter);
    // A key pressed (one frame down, one up) with modifiers.
    void PressKey(int scancode, const Draw& draw, Modifiers modifiers = {});
    // The wheel turned over a point.
    void WheelAt(ImVec2 position, float steps, const Draw& draw);
    // Drags a payload from outside ImGui onto the widget and lets go: the payload of type
    // payloadType whose data is size bytes at data (copied by ImGui).
    bool Drop(const std::string& label, const std::string& payloadType, const void* data, int size,
              const Draw& draw, int index = 0);

    // ---- what the last frame drew ----
    // The reachable part of the index-th widget named by label (one clipped away, scrolled out of
    // view say, is not found); Count counts the clipped ones too.
    std::optional<UiRect> Find(const std::string& label, int index = 0) const;
    int Count(const std::string& label) const;
    const std::vector<Item>& Items() const { return mItems; }
    // How many of them the draw callback added (the window "Panel" adds its own around them).
    int DrawnItemCount() const { return mDrawnItems; }
    // Ids given to more than one item in the same frame (a clash of labels).
    std::vector<unsigned> DuplicateIds() const;
    const std::vector<DrawnText>& Texts() const { return mTexts; }
    bool HasText(const std::string& text) const;
    std::optional<UiRect> FindText(const std::string& text) const;
    // The widget that has the keyboard (an active text field, a held button); 0 when none.
    unsigned ActiveId() const;
    // The text of the active text field (what is typed so far); empty when none.
    std::string ActiveText() const;

    // Called by the recording probe.
    void RecordItem(Item item) { mItems.push_back(std::move(item)); }
    void RecordText(DrawnText text) { mTexts.push_back(std::move(text)); }

private:
    void BeginInput();
    void RunFrame(const Draw& draw);
    void DrawCounted(const Draw& draw);
    bool NamedBy(const Item& item, const std::string& label) const;
    // Finds the widget, running a first frame when nothing was drawn yet.
    std::optional<UiRect> Locate(const std::string& label, int index, const Draw& draw);

    ImGuiContext* mContext = nullptr;
    ImGuiContext* mPrevious = nullptr;
    bool mInPanel = true;
    bool mDrawnOnce = false;
    std::vector<Item> mItems;
    int mDrawnItems = 0;
    std::vector<DrawnText> mTexts;
    // An outside drag in progress: submitted as the drag source in every frame until delivered.
    struct PendingDrop
    {
        std::string type;
        std::vector<unsigned char> data;
    };
    std::optional<PendingDrop> mDrop;
};

} // namespace KivTest
