/*
 * Steps a handler through its options and copies the handler's text into the Text of the owner.
 * Presses and direction events count only when they come from the named menu button; a refresh
 * event has no source and makes the handler match its option to the window again. A step or a
 * refresh ends in ShowOption, so the text follows the handler's index. For the resolution handler
 * a step moves the index and applies it to the window at once.
 */
#include "engine/ui/TextScroller.hpp"

#include "engine/core/WindowManager.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"

namespace Kiv::UI
{
const NamedValueTable& ScrollerType()
{
    static const NamedValueTable table = {{"eNone", 0}, {"eResolution", 1}};
    return table;
}

TextScroller::TextScroller()
{
    mMenuButton_Name.value = "";
    mScrollType.value = 0;
}

void TextScroller::CreateHandler()
{
    if (mScrollType.value == 1)
        mHandler = std::make_unique<TextScrollerHandlers::ResolutionScroller>();
    else
        mHandler.reset(); // "eNone": the scroller shows and steps nothing
    // Without an owner or a Text the new handler is not synchronised and keeps its first option,
    // index 0.
    if (mHandler && mOwner && mOwner->GetComponent<Text>())
    {
        mHandler->SyncFromCurrent();
        ShowOption();
    }
}

void TextScroller::ShowOption()
{
    Text* text = mOwner ? mOwner->GetComponent<Text>() : nullptr;
    if (text && mHandler) text->SetText(mHandler->GetText());
}

void TextScroller::FindButton()
{
    mButton = mOwner && !mMenuButton_Name.value.empty()
                  ? mOwner->GetRoot()->FindChildByName(mMenuButton_Name.value)
                  : nullptr;
}

void TextScroller::LogicInitialize()
{
    CreateHandler();
    if (!mOwner) return;
    mOwner->AddListener(this, &TextScroller::OnDirection);
    mOwner->AddListener(this, &TextScroller::OnPress);
    mOwner->AddListener(this, &TextScroller::OnRefresh);
    FindButton();
}

void TextScroller::OnPress(ElementPressState& event)
{
    // Held and end events are ignored, so one press steps at most once. The null check keeps an
    // event without a source from matching an unset button.
    if (event.value != ElementBegin || !mButton || event.source != mButton || !mHandler) return;
    const InputManager& input = *InputManager::Instance();
    // Only mouse clicks step: a key or pad press on the button leaves the option.
    if (IsDown(input.rightMouse) && input.leftMouse != 2)
        mHandler->Next();
    else if (input.leftMouse == 2 && !IsDown(input.rightMouse))
        mHandler->Previous();
    else
        return;
    ShowOption();
}

void TextScroller::OnDirection(Menu::TraverseDirectionEvent& event)
{
    if (!mButton || event.source != mButton || !mHandler) return;
    if (event.value == TraverseLeft)
        mHandler->Previous();
    else if (event.value == TraverseRight)
        mHandler->Next();
    else
        return;
    ShowOption();
}

void TextScroller::OnRefresh(RequestUpdateTextEvent&)
{
    if (!mHandler || !mOwner || !mOwner->GetComponent<Text>()) return;
    mHandler->SyncFromCurrent();
    ShowOption();
}

void TextScroller::Edit()
{
    if (EditEnumComboOnPick(ScrollerType(), mScrollType.value, "Scroller Type:")) CreateHandler();
    const std::string button = EditString(mMenuButton_Name.value, "Menu Button: ");
    if (button != mMenuButton_Name.value)
    {
        mMenuButton_Name.value = button;
        FindButton();
    }
}

namespace TextScrollerHandlers
{

std::string ResolutionScroller::GetText()
{
    return kSizes[mIndex % kSizes.size()].text;
}

void ResolutionScroller::SyncFromCurrent()
{
    const Window* window = TheWindow();
    if (!window) return;
    // When no size matches, as with an 800x600 window, mIndex stays and the next step goes on from
    // the last option.
    for (unsigned i = 0; i < kSizes.size(); ++i)
        if (kSizes[i].width == window->width && kSizes[i].height == window->height) mIndex = i;
}

void ResolutionScroller::Apply()
{
    Window* window = TheWindow();
    if (!window || window->fullscreen) return;
    const Size& size = mIndex < kSizes.size() ? kSizes[mIndex] : kSizes[0];
    // Stores the size, sizes the window and centres it.
    Graphics::Instance()->SetWindowSize(static_cast<float>(size.width), static_cast<float>(size.height));
}

void ResolutionScroller::Next()
{
    const Window* window = TheWindow();
    // Returns before mIndex moves, so the option shown does not run ahead of the window in
    // fullscreen.
    if (!window || window->fullscreen) return;
    // Wraps from the last size to the first: (3 + 1) % 4 = 0, so 640x360 goes back to 1920x1080.
    mIndex = (mIndex + 1) % kSizes.size();
    Apply();
}

void ResolutionScroller::Previous()
{
    const Window* window = TheWindow();
    if (!window || window->fullscreen) return;
    // Decrementing an unsigned 0 would give a huge number, so index 0 goes to 3 instead.
    mIndex = mIndex == 0 ? static_cast<unsigned>(kSizes.size() - 1) : mIndex - 1;
    Apply();
}

} // namespace TextScrollerHandlers
} // namespace Kiv::UI
