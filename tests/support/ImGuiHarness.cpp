/*
 * Runs ImGui frames without a renderer and records the items and texts they add, so widgets can be
 * found by label and driven by scripted input. The input methods change the IO state; RunFrame
 * then clears the old records, points sRecording at its harness and draws, while the wrapped
 * ItemAdd and AddText append to that harness. Click, Type and Drop look up a rectangle in those
 * records through Locate, then move the pointer there and run a frame between steps.
 */
#include "support/ImGuiHarness.hpp"

#include "engine/editor/DearImgui.hpp"
#include "engine/editor/TextInputPopup.hpp"

#include <SDL_scancode.h>
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <imgui_internal.h>
#include <map>

namespace KivTest
{

namespace
{
// The harness whose frame is running; the probes record into it.
ImGuiHarness* sRecording = nullptr;

// Allocated once and never freed, so it outlives the contexts that borrow it: DestroyContext
// leaves alone an atlas that was passed to CreateContext.
ImFontAtlas& SharedFonts()
{
    static ImFontAtlas* atlas = []
    {
        auto* fonts = new ImFontAtlas();
        fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        fonts->GetTexDataAsRGBA32(&pixels, &width, &height); // builds it, once
        fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
        return fonts;
    }();
    return *atlas;
}

std::vector<unsigned> CopyStack(const ImVector<ImGuiID>& stack)
{
    return std::vector<unsigned>(stack.begin(), stack.end());
}
} // namespace

// ---- the probes: ImGui's own item and text calls, wrapped at link time ----
extern "C"
{
    // These are mangled C++ symbols, so the parameter types must stay those of the linked ImGui:
    // under extern "C" the linker cannot notice a mismatch.
    bool __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                  int flags);
    void __real__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(
        ImDrawList* self, const ImFont* font, float size, const ImVec2& pos, ImU32 color, const char* begin,
        const char* end, float wrapWidth, const ImVec4* clip);

    bool __wrap__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                  int flags)
    {
        const bool visible = __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(bb, id, navBb, flags);
        ImGuiWindow* window = GImGui ? GImGui->CurrentWindow : nullptr;
        if (sRecording && window && id != 0)
        {
            ImRect reachable = bb;
            // ClipWith can leave an inverted rectangle: an item at y 730 to 750 under a clip
            // ending at 720 becomes 730 to 720, a height of -10, and counts as not reached. The
            // size is tested besides ItemAdd's result because ImGui does not cull the active item
            // when it is clipped.
            reachable.ClipWith(window->ClipRect);
            const bool reached = visible && reachable.GetWidth() > 0.0f && reachable.GetHeight() > 0.0f;
            sRecording->RecordItem({id,
                                    {bb.Min, bb.Max},
                                    {reachable.Min, reachable.Max},
                                    CopyStack(window->IDStack),
                                    window->Name,
                                    reached});
        }
        return visible;
    }

    void __wrap__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(
        ImDrawList* self, const ImFont* font, float size, const ImVec2& pos, ImU32 color, const char* begin,
        const char* end, float wrapWidth, const ImVec4* clip)
    {
        __real__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(self, font, size, pos, color,
                                                                            begin, end, wrapWidth, clip);
        if (!sRecording || !begin) return;
        if (!end) end = begin + std::strlen(begin);
        const ImFont* measure = font ? font : ImGui::GetFont();
        const ImVec2 extent = measure->CalcTextSizeA(size, FLT_MAX, wrapWidth, begin, end);
        sRecording->RecordText({std::string(begin, end), {pos, ImVec2(pos.x + extent.x, pos.y + extent.y)}});
    }
}

// ---- the harness ----

ImGuiHarness::ImGuiHarness(ImVec2 displaySize, float frameStep)
{
    mPrevious = ImGui::GetCurrentContext();
    mContext = ImGui::CreateContext(&SharedFonts());
    // Selected explicitly, since CreateContext does not take over when another context is already
    // current.
    ImGui::SetCurrentContext(mContext);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = displaySize;
    io.DeltaTime = frameStep;
    Kiv::MapImGuiKeysToScancodes(io);
    ImGui::StyleColorsDark();
    // A new context has no popup open: the editor's shared text popup starts closed with it.
    Kiv::ResetTextInputPopup();
}

// The earlier context is restored after this one is destroyed, so nested harnesses must end in the
// reverse order of their making.
ImGuiHarness::~ImGuiHarness()
{
    // A draw callback that throws skips the reset at the end of RunFrame, and the probes must not
    // write into a destroyed harness.
    if (sRecording == this) sRecording = nullptr;
    ImGui::DestroyContext(mContext);
    ImGui::SetCurrentContext(mPrevious);
    Kiv::ResetTextInputPopup();
}

ImGuiIO& ImGuiHarness::IO()
{
    ImGui::SetCurrentContext(mContext);
    return ImGui::GetIO();
}

void ImGuiHarness::RunFrame(const Draw& draw)
{
    ImGui::SetCurrentContext(mContext);
    mItems.clear();
    mTexts.clear();
    sRecording = this;
    ImGui::NewFrame();
    // Submitted before draw, so a target drawn in the same frame already finds the payload.
    if (mDrop && ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceExtern |
                                            ImGuiDragDropFlags_SourceNoPreviewTooltip))
    {
        ImGui::SetDragDropPayload(mDrop->type.c_str(), mDrop->data.data(), mDrop->data.size());
        ImGui::EndDragDropSource();
    }
    if (mInPanel)
    {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Panel", nullptr,
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        DrawCounted(draw);
        ImGui::End();
    }
    else
    {
        DrawCounted(draw);
    }
    ImGui::Render();
    sRecording = nullptr;
    mDrawnOnce = true;
    // Typed characters and the wheel are taken by one frame.
    ImGui::GetIO().MouseWheel = 0.0f;
}

// Counts by difference: with 2 items recorded before draw and 5 after it, mDrawnItems is 3.
void ImGuiHarness::DrawCounted(const Draw& draw)
{
    const std::size_t first = mItems.size();
    draw();
    mDrawnItems = static_cast<int>(mItems.size() - first);
}

void ImGuiHarness::Frame(const Draw& draw)
{
    RunFrame(draw);
}

void ImGuiHarness::Frames(int count, const Draw& draw)
{
    for (int i = 0; i < count; ++i)
        RunFrame(draw);
}

void ImGuiHarness::RawFrame(const Draw& draw)
{
    const bool inPanel = mInPanel;
    mInPanel = false;
    RunFrame(draw);
    mInPanel = inPanel;
}

void ImGuiHarness::MoveMouse(ImVec2 position)
{
    IO().MousePos = position;
}

void ImGuiHarness::MouseButton(int button, bool down)
{
    IO().MouseDown[button] = down;
}

void ImGuiHarness::Wheel(float steps)
{
    IO().MouseWheel += steps;
}

void ImGuiHarness::Key(int scancode, bool down)
{
    IO().KeysDown[scancode] = down;
}

void ImGuiHarness::SetModifiers(Modifiers modifiers)
{
    ImGuiIO& io = IO();
    io.KeyCtrl = modifiers.ctrl;
    io.KeyShift = modifiers.shift;
    io.KeyAlt = modifiers.alt;
}

void ImGuiHarness::Chars(const std::string& utf8)
{
    IO().AddInputCharactersUTF8(utf8.c_str());
}

// A widget in the latest records is returned without a new frame, at the place it had then;
// otherwise one more frame is drawn and searched.
std::optional<UiRect> ImGuiHarness::Locate(const std::string& label, int index, const Draw& draw)
{
    if (!mDrawnOnce || !Find(label, index)) RunFrame(draw);
    return Find(label, index);
}

// Press and release get a frame each, since ImGui compares the button with its state in the
// previous frame; both set before one frame would go unnoticed.
void ImGuiHarness::ClickAt(ImVec2 position, const Draw& draw, int button)
{
    MoveMouse(position);
    RunFrame(draw); // hovered first, as a person's pointer is
    MouseButton(button, true);
    RunFrame(draw);
    MouseButton(button, false);
    RunFrame(draw);
}

bool ImGuiHarness::Click(const std::string& label, const Draw& draw, int index, int button)
{
    const std::optional<UiRect> rect = Locate(label, index, draw);
    if (!rect) return false;
    ClickAt(rect->Center(), draw, button);
    return true;
}

bool ImGuiHarness::DoubleClick(const std::string& label, const Draw& draw, int index)
{
    const std::optional<UiRect> rect = Locate(label, index, draw);
    if (!rect) return false;
    MoveMouse(rect->Center());
    RunFrame(draw);
    // The second press comes two frames after the first, about 0.033 s at the default step, within
    // ImGui's default double-click time. A much longer frameStep would give two single clicks.
    for (int i = 0; i < 2; ++i)
    {
        MouseButton(0, true);
        RunFrame(draw);
        MouseButton(0, false);
        RunFrame(draw);
    }
    return true;
}

void ImGuiHarness::ClickAway(const Draw& draw)
{
    // The panel covers the display; its bottom right corner holds nothing the rows draw.
    const ImVec2 size = IO().DisplaySize;
    ClickAt(ImVec2(size.x - 2.0f, size.y - 2.0f), draw);
}

void ImGuiHarness::Drag(ImVec2 from, ImVec2 to, const Draw& draw, int steps)
{
    MoveMouse(from);
    RunFrame(draw);
    MouseButton(0, true);
    RunFrame(draw);
    for (int i = 1; i <= steps; ++i)
    {
        // t ends at 1, so the last move lands on the target: x 0 to 100 in 4 steps visits 25, 50,
        // 75 and 100. With 0 steps the button is released where it was pressed.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        MoveMouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        RunFrame(draw);
    }
    MouseButton(0, false);
    RunFrame(draw);
}

bool ImGuiHarness::Type(const std::string& label, const std::string& text, const Draw& draw, int index,
                        Commit commit)
{
    if (!Click(label, draw, index)) return false;
    // Ctrl must be up again before the text is queued, because ImGui discards characters typed
    // while it is held. The text replaces the selection; an empty text queues nothing and leaves
    // the old content.
    SetModifiers({.ctrl = true});
    Key(SDL_SCANCODE_A, true);
    RunFrame(draw);
    Key(SDL_SCANCODE_A, false);
    SetModifiers({});
    Chars(text);
    RunFrame(draw);
    switch (commit)
    {
    case Commit::Enter:
        PressKey(SDL_SCANCODE_RETURN, draw);
        break;
    case Commit::ClickAway:
        ClickAway(draw);
        break;
    case Commit::None:
        break;
    }
    return true;
}

void ImGuiHarness::PressKey(int scancode, const Draw& draw, Modifiers modifiers)
{
    SetModifiers(modifiers);
    Key(scancode, true);
    RunFrame(draw);
    Key(scancode, false);
    RunFrame(draw);
    SetModifiers({});
}

void ImGuiHarness::WheelAt(ImVec2 position, float steps, const Draw& draw)
{
    MoveMouse(position);
    RunFrame(draw);
    Wheel(steps);
    RunFrame(draw);
}

bool ImGuiHarness::Drop(const std::string& label, const std::string& payloadType, const void* data, int size,
                        const Draw& draw, int index)
{
    const std::optional<UiRect> rect = Locate(label, index, draw);
    if (!rect) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The bytes are copied, but not what they point to: a payload holding a pointer needs its
    // target alive until Drop returns.
    mDrop = PendingDrop{payloadType, std::vector<unsigned char>(bytes, bytes + size)};
    MoveMouse(rect->Center());
    // ImGui delivers when the button goes up over a target that accepted the payload in an earlier
    // frame, so it is held through the two frames before the release.
    MouseButton(0, true);
    RunFrame(draw); // the drag starts over the target
    RunFrame(draw); // the target accepts it
    MouseButton(0, false);
    RunFrame(draw); // let go: delivered
    mDrop.reset();
    RunFrame(draw);
    return true;
}

// Recomputes ImGui's own hash, seeded with the enclosing scope's id. With scopes {10, 20}, the
// item's id is compared with the label hashed from 20, then scope 20 with the label hashed from
// 10; the second match finds the fields inside a row's scope.
bool ImGuiHarness::NamedBy(const Item& item, const std::string& label) const
{
    // ImGui restarts the hash at ###, so the caption Save###ok has the id of ###ok and is found by
    // the label ok.
    const std::string keys[] = {label, "###" + label};
    for (const std::string& key : keys)
    {
        if (!item.idStack.empty() && item.id == ImHashStr(key.c_str(), 0, item.idStack.back())) return true;
        for (std::size_t k = 1; k < item.idStack.size(); ++k)
            if (item.idStack[k] == ImHashStr(key.c_str(), 0, item.idStack[k - 1])) return true;
    }
    return false;
}

std::optional<UiRect> ImGuiHarness::Find(const std::string& label, int index) const
{
    int seen = 0;
    // The order of the conditions makes seen count visible matches only: of three matches with the
    // first clipped away, index 0 gives the second and index 1 the third.
    for (const Item& item : mItems)
        if (item.visible && NamedBy(item, label) && seen++ == index) return item.visibleRect;
    return std::nullopt;
}

int ImGuiHarness::Count(const std::string& label) const
{
    return static_cast<int>(
        std::count_if(mItems.begin(), mItems.end(), [&](const Item& item) { return NamedBy(item, label); }));
}

std::vector<unsigned> ImGuiHarness::DuplicateIds() const
{
    std::map<unsigned, int> uses;
    for (const Item& item : mItems)
        ++uses[item.id];
    std::vector<unsigned> clashes;
    for (const auto& [id, count] : uses)
        if (count > 1) clashes.push_back(id);
    return clashes;
}

bool ImGuiHarness::HasText(const std::string& text) const
{
    return FindText(text).has_value();
}

std::optional<UiRect> ImGuiHarness::FindText(const std::string& text) const
{
    for (const DrawnText& drawn : mTexts)
        if (drawn.text == text) return drawn.rect;
    return std::nullopt;
}

unsigned ImGuiHarness::ActiveId() const
{
    ImGui::SetCurrentContext(mContext);
    return GImGui->ActiveId;
}

std::string ImGuiHarness::ActiveText() const
{
    ImGui::SetCurrentContext(mContext);
    const ImGuiInputTextState& state = GImGui->InputTextState;
    // ImGui keeps the state of the last edited field after it is left, so the text counts only
    // while that field is active.
    if (GImGui->ActiveId == 0 || state.ID != GImGui->ActiveId) return {};
    // Room for 4 UTF-8 bytes per character and a terminator: a size of 5 reserves 21 bytes, and
    // the resize below cuts off the unused tail.
    std::string text(static_cast<std::size_t>(state.TextW.Size) * 4 + 1, '\0');
    const int length = ImTextStrToUtf8(text.data(), static_cast<int>(text.size()), state.TextW.Data, nullptr);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace KivTest
