// The inspector rows and the editor's small ImGui helpers, driven through the headless ImGui
// harness the way a person uses them: clicks, typing, drags and drops.
#include "engine/editor/EditorHooks.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "support/ImGuiHarness.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

using namespace Kiv;
using KivTest::Commit;
using KivTest::ImGuiHarness;

namespace
{
// Sets the two strings and loads no image, which is enough for a row that shows a name or a path.
// Leaving the name out tests the fallback to the path.
std::shared_ptr<TResource<Texture>> MakeTexture(const std::string& path, const std::string& name = "")
{
    auto texture = std::make_shared<TResource<Texture>>();
    texture->mFilePath.value = path;
    texture->mResourceName.value = name;
    return texture;
}

// The payload the resource viewer offers: one pointer to a shared reference it keeps.
template <class T>
bool DropResource(ImGuiHarness& ui, const std::string& label, const std::shared_ptr<TResource<T>>& reference,
                  const ImGuiHarness::Draw& draw)
{
    // The payload is the address of the caller's shared_ptr, not the shared_ptr itself. That is
    // why the reference is passed through without a copy: the address must still be valid when the
    // row reads it during the drop.
    const std::shared_ptr<TResource<T>>* pointer = &reference;
    return ui.Drop(label, GetTypeName<T>(), &pointer, sizeof pointer, draw);
}

// Installs the colour picker hook for one scope. The hook is shared by the whole process, and the
// destructor removes it even when a failed ASSERT leaves the test early, so no later test calls a
// lambda whose captured locals are gone.
struct ScopedColorPicker
{
    explicit ScopedColorPicker(EditorHooks::ColorPickerOpener opener)
    {
        EditorHooks::SetColorPickerOpener(std::move(opener));
    }
    ~ScopedColorPicker() { EditorHooks::SetColorPickerOpener(nullptr); }
};
} // namespace

// Each row takes the value and returns what it should become, so the panel feeds every result into
// the next frame. Typing "-5" gives -5 in the signed row but 0 in both count rows, whether the
// count is held as unsigned or as int.
TEST(FieldEditors, NumberRowsTakeWhatIsTyped)
{
    ImGuiHarness ui;
    int integer = 7;
    unsigned count = 3;
    int intCount = 4;
    float number = 1.0f;
    double precise = 1.0;
    auto panel = [&]
    {
        integer = EditInt(integer, "Integer");
        count = EditUnsigned(count, "Count");
        intCount = EditUnsigned(intCount, "Int count");
        number = EditFloat(number, "Number");
        precise = EditDouble(precise, "Precise");
    };
    ASSERT_TRUE(ui.Type("Integer", "-5", panel));
    ASSERT_TRUE(ui.Type("Count", "-5", panel));
    ASSERT_TRUE(ui.Type("Int count", "-5", panel));
    // Exponent notation is accepted: 2.5e1 is 25.
    ASSERT_TRUE(ui.Type("Number", "2.5e1", panel));
    ASSERT_TRUE(ui.Type("Precise", "0.1234567", panel));
    EXPECT_EQ(integer, -5);
    EXPECT_EQ(count, 0u) << "a negative count comes back as 0";
    EXPECT_EQ(intCount, 0);
    EXPECT_EQ(number, 25.0f);
    EXPECT_DOUBLE_EQ(precise, 0.1234567);

    // 4000000000 lies above 2147483647, the largest 32-bit int, but fits in 32 unsigned bits. A
    // row that went through int on its way would lose it.
    ASSERT_TRUE(ui.Type("Count", "4000000000", panel));
    EXPECT_EQ(count, 4000000000u) << "an unsigned count beyond the signed range is kept";
}

TEST(FieldEditors, RowsLeaveTheirValuesAloneUntilEdited)
{
    ImGuiHarness ui;
    // Values a format would round, and ones outside a slider's range: drawing alone keeps them exact.
    float number = 0.1234567f;
    // Both parts lie outside the 0 to 1 range used below. A slider that clamped while drawing
    // would turn them into 1 and 0.
    glm::vec2 slider{5.0f, -1.0f};
    glm::vec3 triple{1.0f / 3.0f, 2.0f, 3.0f};
    std::string text = "unchanged";
    bool flag = true;
    auto panel = [&]
    {
        number = EditFloat(number, "Number");
        slider = EditVec2Slider(slider, "Slider", 0.0f, 1.0f);
        triple = EditVec3(triple, "Triple");
        text = EditString(text, "Text");
        flag = EditBool(flag, "Flag");
    };
    // Results flow back into the variables each frame, so any rounding or clamping done by mere
    // drawing would show up here.
    ui.Frames(3, panel);
    EXPECT_EQ(number, 0.1234567f);
    EXPECT_EQ(slider, glm::vec2(5.0f, -1.0f));
    EXPECT_EQ(triple, glm::vec3(1.0f / 3.0f, 2.0f, 3.0f));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(flag);
    // Clicking into a field and leaving it without typing changes nothing either.
    ASSERT_TRUE(ui.Click("Number", panel));
    // Leaving the field ends the edit. If the row then read back its displayed text, a value shown
    // with fewer digits would lose the rest.
    ui.ClickAway(panel);
    EXPECT_EQ(number, 0.1234567f);
}

TEST(FieldEditors, BoolStringAndVectorRows)
{
    ImGuiHarness ui;
    bool flag = false;
    std::string name = "old";
    std::string story = "one";
    glm::vec3 position{1.0f, 2.0f, 3.0f};
    glm::vec2 slider{0.0f, 0.0f};
    auto panel = [&]
    {
        flag = EditBool(flag, "Flag");
        name = EditString(name, "Name");
        story = EditMultilineString(story, "Story");
        position = EditVec3(position, "Position");
        slider = EditVec2Slider(slider, "Slider", 0.0f, 1.0f);
    };
    ASSERT_TRUE(ui.Click("Flag", panel));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(ui.Click("Flag", panel));
    EXPECT_FALSE(flag);

    ASSERT_TRUE(ui.Type("Name", "a name far longer than any fixed buffer of sixty-four characters would hold",
                        panel));
    EXPECT_EQ(name, "a name far longer than any fixed buffer of sixty-four characters would hold");
    // Enter adds a line in a multi-line field instead of finishing it, so the edit is ended with a
    // click elsewhere.
    ASSERT_TRUE(ui.Type("Story", "two\nlines", panel, 0, Commit::ClickAway));
    EXPECT_EQ(story, "two\nlines");

    // The index counts fields within the row from zero, so 1 is the y part: 2 becomes 9 while x
    // and z stay.
    ASSERT_TRUE(ui.Type("Position", "9", panel, 1)) << "the second field of the row";
    EXPECT_EQ(position, glm::vec3(1.0f, 9.0f, 3.0f));

    // Dragging the first half of the slider to its right end gives the maximum.
    const auto first = ui.Find("Slider");
    ASSERT_TRUE(first);
    // Starts two pixels inside the left edge and ends 200 pixels beyond the right one. The
    // overshoot must be held at the maximum of 1, and the y half must not move.
    ui.Drag(ImVec2(first->min.x + 2.0f, first->Center().y), ImVec2(first->max.x + 200.0f, first->Center().y),
            panel);
    EXPECT_EQ(slider.x, 1.0f);
    EXPECT_EQ(slider.y, 0.0f);
}

TEST(FieldEditors, TextRowsHandTheirFieldToTheEditorsShortcuts)
{
    // The callback captures nothing, so the counter it raises has to be static. It is set to zero
    // again below because a static keeps its value when the test is repeated in the same process.
    static int calls = 0;
    calls = 0;
    EditorHooks::SetTextFieldCallback(
        [](ImGuiInputTextCallbackData*)
        {
            ++calls;
            return 0;
        });
    ImGuiHarness ui;
    std::string text;
    auto panel = [&] { text = EditString(text, "Text"); };
    ASSERT_TRUE(ui.Type("Text", "abc", panel, 0, Commit::None));
    EXPECT_GT(calls, 0) << "called on every frame the field is active";
    EXPECT_EQ(ui.ActiveText(), "abc");
    // The callback is shared by all text rows in the process and has to be removed before other
    // tests draw theirs.
    EditorHooks::SetTextFieldCallback(nullptr);
}

TEST(FieldEditors, ColourRowPointsThePickerAtTheColour)
{
    Color* target = nullptr;
    // The picker stores into target, which is declared first and therefore outlives the hook.
    ScopedColorPicker picker([&](Color& colour) { target = &colour; });
    ImGuiHarness ui;
    Color tint{0.5f, 0.25f, 1.0f, 1.0f};
    Color* returned = nullptr;
    // The row returns a reference to the colour it was given, and the picker receives that same
    // address. The caller's colour must therefore stay in place for as long as the picker may
    // write to it.
    auto panel = [&] { returned = &EditColor(tint, "Tint"); };
    ui.Frames(2, panel);
    EXPECT_EQ(target, nullptr) << "nothing is asked of the picker until a click";
    EXPECT_EQ(returned, &tint);
    ASSERT_TRUE(ui.Click("Tint", panel));
    EXPECT_EQ(target, &tint);
}

TEST(FieldEditors, EnumComboShowsTheFirstEntryForAnUnknownValueUntilAPick)
{
    const std::vector<std::pair<std::string, int>> table = {{"Point", 0}, {"Rectangle", 1}, {"Circle", 2}};
    ImGuiHarness ui;
    // 7 is not in the table. This kind of combo replaces it at once: a single drawn frame returns
    // 0, the value of the first entry, without any click.
    int value = 7;
    auto panel = [&] { value = EditEnumCombo(table, value, "Shape"); };
    ui.Frame(panel);
    EXPECT_EQ(value, 0) << "the first entry counts as current";
    EXPECT_TRUE(ui.HasText("Point"));

    ASSERT_TRUE(ui.Click("Shape", panel));
    ui.Frame(panel); // the popup shows
    ASSERT_TRUE(ui.Click("Circle", panel));
    EXPECT_EQ(value, 2);
    ui.Frame(panel);
    EXPECT_FALSE(ui.Find("Rectangle")) << "picking closes the popup";
    EXPECT_TRUE(ui.HasText("Circle"));

    // With no entries there is no first one to fall back to, so the value 5 comes back unchanged.
    const std::vector<std::pair<std::string, int>> empty;
    int untouched = 5;
    ui.Frame([&] { untouched = EditEnumCombo(empty, untouched, "Nothing"); });
    EXPECT_EQ(untouched, 5);
}

// Unlike EditEnumCombo, this row changes the value in place and reports whether a pick was made.
// Data holding an unknown value is thus not altered by just being shown.
TEST(FieldEditors, EnumComboOnPickKeepsAnUnknownValueUntilAPick)
{
    const std::vector<std::pair<std::string, int>> table = {{"Point", 0}, {"Rectangle", 1}};
    ImGuiHarness ui;
    int value = 9;
    bool picked = false;
    // The row must stand to the left of the ||. With picked first, the short circuit would stop
    // drawing the row as soon as it became true. Keeping the old value matters too, since the
    // frames after the pick return false again.
    auto panel = [&] { picked = EditEnumComboOnPick(table, value, "Shape") || picked; };
    ui.Frames(2, panel);
    EXPECT_EQ(value, 9) << "shown as the first entry, kept as it is";
    EXPECT_TRUE(ui.HasText("Point"));
    ASSERT_TRUE(ui.Click("Shape", panel));
    ui.Frame(panel);
    // Point is already displayed, but the stored value is still 9. The pick has to count as a
    // change and store 0.
    ASSERT_TRUE(ui.Click("Point", panel));
    EXPECT_TRUE(picked);
    EXPECT_EQ(value, 0) << "picking the entry shown takes it";
}

TEST(FieldEditors, EnumComboTakesTablesLongerThanSixteen)
{
    // Values run in steps of ten, so entry and value cannot be confused: the starting value 30 is
    // Entry 3, and Entry 19 must yield 190.
    std::vector<std::pair<std::string, unsigned>> table;
    for (unsigned i = 0; i < 20; ++i)
        table.push_back({"Entry " + std::to_string(i), i * 10});
    ImGuiHarness ui;
    unsigned value = 30;
    auto panel = [&] { value = EditEnumCombo(table, value, "Long"); };
    ASSERT_TRUE(ui.Click("Long", panel));
    ui.Frame(panel);
    ASSERT_EQ(ui.Count("Entry 19"), 1) << "every name is listed";
    // Any entry in view would do; it merely gives the mouse a spot over the list, so the wheel
    // scrolls the popup.
    const auto list = ui.Find("Entry 10");
    ASSERT_TRUE(list);
    ui.WheelAt(list->Center(), -10.0f, panel); // scroll to the end of the list
    ASSERT_TRUE(ui.Click("Entry 19", panel));
    EXPECT_EQ(value, 190u);
}

TEST(FieldEditors, TextureRowShowsTheResourceAndTakesADroppedTexture)
{
    ImGuiHarness ui;
    std::shared_ptr<TResource<Texture>> held;
    auto panel = [&] { held = EditTextureResource(held, "Picture"); };
    ui.Frame(panel);
    // A null reference is a valid state of the row: it draws "Empty" and stays null.
    EXPECT_TRUE(ui.HasText("Empty"));
    EXPECT_EQ(held, nullptr);

    auto dropped = MakeTexture("Resources/Sprites/Crate.png");
    ASSERT_TRUE(DropResource(ui, "Picture", dropped, panel));
    // Compares the pointers, so the row has to share the dropped resource rather than make another
    // one.
    EXPECT_EQ(held, dropped);
    EXPECT_TRUE(ui.HasText("Resources/Sprites/Crate.png")) << "the path when the name is empty";

    held = MakeTexture("Resources/Sprites/Gem.png", "Gem");
    ui.Frame(panel);
    EXPECT_TRUE(ui.HasText("Gem"));

    // A payload of another type is not taken.
    auto shader = std::make_shared<TResource<ShaderProgram>>();
    const auto before = held;
    // This payload has the same shape and size as a texture's, a pointer to a shared_ptr. The type
    // name is what tells them apart, and taking it anyway would read a shader as a texture.
    const std::shared_ptr<TResource<ShaderProgram>>* pointer = &shader;
    ASSERT_TRUE(ui.Drop("Picture", "Kiv::ShaderProgram", &pointer, sizeof pointer, panel));
    EXPECT_EQ(held, before);
}

TEST(FieldEditors, HelpMarkerShowsItsTextWhileHovered)
{
    ImGuiHarness ui;
    auto panel = [] { HelpMarker("What this row does"); };
    ui.Frame(panel);
    EXPECT_FALSE(ui.HasText("What this row does"));
    // The marker's place is known once it has been drawn, so the mouse can only be moved there
    // after the first frame.
    const auto marker = ui.FindText("(?)");
    ASSERT_TRUE(marker);
    ui.MoveMouse(marker->Center());
    ui.Frames(3, panel);
    EXPECT_TRUE(ui.HasText("What this row does"));
}

TEST(FieldEditors, LabelsMakeTheIds)
{
    // ImGui derives the id from the "###" onwards and displays nothing after a "##", so such a
    // label gives an id without visible text.
    EXPECT_EQ(MakeHiddenLabel("Speed"), "###Speed");
    EXPECT_EQ(MakePointerId(nullptr), "###");
    int a = 0;
    int b = 0;
    EXPECT_NE(MakePointerId(&a), MakePointerId(&b));
    // rfind with position 0 can match at the very start alone, so this is a test for the prefix.
    EXPECT_EQ(MakePointerId(&a).rfind("###", 0), 0u);

    // Every kind of row in one panel: each is found by its label, and no two share an id.
    ImGuiHarness ui;
    bool flag = false;
    int integer = 0;
    unsigned count = 0;
    float number = 0.0f;
    double precise = 0.0;
    std::string text;
    Color colour;
    glm::vec2 pair{0.0f};
    glm::vec4 quad{0.0f};
    std::shared_ptr<TResource<Texture>> picture;
    int choice = 0;
    const std::vector<std::pair<std::string, int>> table = {{"Off", 0}, {"On", 1}};
    auto panel = [&]
    {
        flag = EditBool(flag, "Flag");
        integer = EditInt(integer, "Integer");
        count = EditUnsigned(count, "Count");
        number = EditFloat(number, "Number");
        precise = EditDouble(precise, "Precise");
        text = EditString(text, "Text");
        // The same string feeds two rows, and pair does so below. Ids come from the labels, not
        // from the variables, so this causes no clash.
        text = EditMultilineString(text, "More text");
        EditColor(colour, "Colour");
        pair = EditVec2Slider(pair, "Slider", 0.0f, 1.0f);
        pair = EditVec2(pair, "Pair");
        quad = EditVec4(quad, "Quad");
        picture = EditTextureResource(picture, "Picture");
        choice = EditEnumCombo(table, choice, "Choice");
    };
    ui.Frame(panel);
    EXPECT_TRUE(ui.DuplicateIds().empty());
    for (const char* label : {"Flag", "Integer", "Count", "Number", "Precise", "Text", "More text", "Colour",
                              "Slider", "Pair", "Quad", "Picture", "Choice"})
    {
        // Two separate checks: Find needs the widget's id to carry the label, while HasText needs
        // the row to draw it visibly, which the hidden label does not do by itself.
        EXPECT_TRUE(ui.Find(label)) << label;
        EXPECT_TRUE(ui.HasText(label)) << "the label is drawn as text: " << label;
    }
}

TEST(FieldEditors, CenterNextWindowPlacesItInTheMiddleOfTheDisplay)
{
    ImGuiHarness ui(ImVec2(800.0f, 600.0f));
    ImVec2 position;
    ImVec2 size;
    // The test opens its own window, and the harness panel would only get in the way.
    ui.DrawInPanel(false);
    auto windows = [&]
    {
        // Has to be called before Begin, because it sets the position of the next window to be
        // opened.
        CenterNextWindow();
        ImGui::Begin("Centred", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::TextUnformatted("in the middle");
        position = ImGui::GetWindowPos();
        size = ImGui::GetWindowSize();
        ImGui::End();
    };
    // An auto-sized window learns its size from its contents, so the first frame cannot centre it
    // properly yet. The middle of an 800 by 600 display is 400, 300, and one pixel is allowed for
    // rounding.
    ui.Frames(3, windows);
    EXPECT_NEAR(position.x + size.x * 0.5f, 400.0f, 1.0f);
    EXPECT_NEAR(position.y + size.y * 0.5f, 300.0f, 1.0f);
}
