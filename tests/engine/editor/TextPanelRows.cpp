// The rows of the text panel (a small font, so every initialise bakes quickly).
#include "PanelRig.hpp"

#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Text.hpp"

using namespace Kiv;
using namespace PanelTest;

namespace
{
// The file name repeats the size and bitmap fields: s16 stands for 16.0 and b256x256 for the two
// 256s. The reload row below relies on this, as its expected name differs from this one in the
// size alone.
json SmallFont()
{
    return {{"m_font_using", "DejaVuSans"},
            {"m_font_size", 16.0},
            {"m_bitmap_width", 256},
            {"m_bitmap_height", 256},
            {"filename", "Resources/Fonts/DejaVuSans_s16_b256x256.png"},
            {"m_text_to_display", "Hi"}};
}

// The changes are JSON paths within the component that the action is expected to alter. An empty
// list suits an action whose effect lies outside the component's JSON.
RowCase TextRow(std::string label, PanelAction action, std::vector<std::string> changes = {})
{
    return Row("Kiv::Text", std::move(label), std::move(action), std::move(changes)).With(SmallFont());
}
// These controls sit under a header that has to be clicked open first, or the label would not be
// there to act on.
RowCase FontRow(std::string label, PanelAction action, std::vector<std::string> changes = {})
{
    return TextRow(std::move(label), std::move(action), std::move(changes))
        .After("Font Changing Options:", Click());
}
RowCase RenderingRow(std::string label, PanelAction action, std::vector<std::string> changes = {})
{
    return TextRow(std::move(label), std::move(action), std::move(changes))
        .After("Renderable Options:", Click());
}

// Typing a size alone changes only /m_font_size; the atlas name and font record follow when
// "Reload Font?" is clicked. That row therefore types 20 first and expects s20 where the start had
// s16. The debug outline row lists no change because its flag lives in Graphics.
std::vector<RowCase> TextRows()
{
    return {
        TextRow("Enable Visibility", Click(), {"/mbIsVisible"}),
        TextRow("Blending Mode: ", Pick("Modulation"), {"/m_my_blending"}),
        TextRow("Renderable Color: ", Paint(), {"/m_modul_col"}),
        // The shown text follows what is typed: the mesh is built again.
        TextRow("Text to display: ", TypeAndLeave("Hello there"), {"/m_text_to_display"})
            .Expect(
                [](IComp& c, PanelRig&)
                {
                    // Longer text is stored as typed, while the single letter "x" in the next row
                    // is stored with a space before it.
                    auto& text = As<Text>(c);
                    EXPECT_EQ(text.m_text_to_display.value, "Hello there");
                    EXPECT_GT(text.m_box_width, 0.0f);
                    EXPECT_NE(text.GetMesh(), nullptr);
                }),
        TextRow("Text to display: ", TypeAndLeave("x"), {"/m_text_to_display"})
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(As<Text>(c).m_text_to_display.value, " x"); }),
        FontRow("Size of text: ", Type("20"), {"/m_font_size"}),
        FontRow("Use another font: ", Type("Other"), {"/m_font_using"}),
        FontRow("Bitmap Width", Type("512"), {"/m_bitmap_width"}),
        FontRow("Bitmap Height", Type("512"), {"/m_bitmap_height"}),
        FontRow("Custom Name: ", Type("Resources/Fonts/custom.png"), {"/filename"}),
        // Baked again with the size typed: a new atlas name and font record.
        FontRow("Reload Font?", Click(), {"/filename", "/m_fontInfo"})
            .After("Size of text: ", Type("20"))
            .Expect(
                [](IComp& c, PanelRig&)
                { EXPECT_EQ(As<Text>(c).mFilename.value, "Resources/Fonts/DejaVuSans_s20_b256x256.png"); }),
        RenderingRow("Debug Sprite Outline", Click())
            .Expect([](IComp&, PanelRig&) { EXPECT_TRUE(Graphics::Instance()->GetRenderablesDebugDraw()); }),
        RenderingRow("Sampling rows-columns", Type("2", 1), {"/mRowsCols/y"}),
        RenderingRow("Sampling Border Mode", Pick("Mirrored Repeat"), {"/mBorderMode"}),
    };
}
} // namespace

// Each row becomes a test of the Panels suite, so a new entry in TextRows needs no further
// registration.
INSTANTIATE_TEST_SUITE_P(Texts, Panels, ::testing::ValuesIn(TextRows()));
