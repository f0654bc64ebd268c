#pragma once
// Cycles through a fixed list of options and shows the current one in its object's Text. The
// list belongs to a handler chosen by the scroller's type; the only one is the window size
// choice, which resizes and centres the window at once and re-reads the window when asked (the
// fullscreen toggle asks after each switch). The scroller's menu button steps the options: left
// and right while it has the focus, a right click forward and a left click back.
#include "engine/manager/Logic.hpp"
#include "engine/ui/Menu.hpp"
#include "engine/ui/NamedValues.hpp"

#include <array>
#include <memory>
#include <string>

namespace Kiv
{
namespace UI
{

// "eNone" 0, "eResolution" 1.
const NamedValueTable& ScrollerType();

class TextScroller : public LogicComp
{
    KIV_TYPE(TextScroller, LogicComp, "Kiv::UI::TextScroller")
public:
    class IScrollerHandler
    {
    public:
        virtual ~IScrollerHandler() = default;
        virtual std::string GetText() = 0;
        // Takes the option that matches the system's current state, when one does.
        virtual void SyncFromCurrent() = 0;
        virtual void Apply() = 0;
        virtual void Next() = 0;
        virtual void Previous() = 0;
    };

    // Asks every scroller to read the system's state again (sent without a source).
    struct RequestUpdateTextEvent : UI_Event
    {
        KIV_UI_EVENT_TYPE(RequestUpdateTextEvent, UI_Event, "Kiv::UI::TextScroller::RequestUpdateTextEvent")
        RequestUpdateTextEvent() : UI_Event(nullptr, 0) {}
    };

    TextScroller();
    void LogicInitialize() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Replaces the handler with the one of "mScrollType" (none for "eNone" or an unknown type)
    // and shows its option.
    void CreateHandler();
    IScrollerHandler* GetHandler() const { return mHandler.get(); }
    // The object's Text shows the handler's option (nothing without either).
    void ShowOption();

    Property<std::string> mMenuButton_Name{"mMenuButton_Name", mProps};
    Property<unsigned> mScrollType{"mScrollType", mProps};

private:
    void OnPress(ElementPressState& event);
    void OnDirection(Menu::TraverseDirectionEvent& event);
    void OnRefresh(RequestUpdateTextEvent& event);
    void FindButton();

    std::unique_ptr<IScrollerHandler> mHandler;
    GameObject* mButton = nullptr;
};

namespace TextScrollerHandlers
{

// The four window sizes. Frozen while the window is fullscreen.
class ResolutionScroller : public TextScroller::IScrollerHandler
{
public:
    struct Size
    {
        const char* text;
        int width;
        int height;
    };
    static constexpr std::array<Size, 4> kSizes = {{
        {"1920x1080", 1920, 1080},
        {"1600x900", 1600, 900},
        {"1280x720", 1280, 720},
        {"640x360", 640, 360},
    }};

    std::string GetText() override;
    void SyncFromCurrent() override;
    // Sizes and centres the window to the option (not in fullscreen).
    void Apply() override;
    void Next() override;
    void Previous() override;

    unsigned GetIndex() const { return mIndex; }

private:
    unsigned mIndex = 0;
};

} // namespace TextScrollerHandlers
} // namespace UI
} // namespace Kiv
