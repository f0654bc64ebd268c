#include "engine/editor/widgets/WidgetManager.hpp"

#include "engine/editor/widgets/IWidget.hpp"
#include "engine/editor/widgets/ObjectHierarchy.hpp"
#include "engine/editor/widgets/ObjectInspector.hpp"
#include "engine/events/EngineEvents.hpp"

#include <algorithm>

namespace Kiv
{
namespace
{
struct WidgetEntry
{
    IWidget* (*instance)();
    void (*destroy)();
};

template <class T> constexpr WidgetEntry Entry()
{
    return {[]() -> IWidget* { return T::Instance(); }, [] { T::DestroyInstance(); }};
}

// Every editor widget, in initialisation, registration and drawing order. The editor's tools take
// their places after the inspector, in this order: Widgets::MainMenu, Widgets::SpaceViewer,
// Widgets::ResourceViewer, Widgets::SpritesheetEditor, Widgets::CollisionTableEditor,
// Widgets::TagEditor, Widgets::ArchetypeViewer, Widgets::Popups::SaveScene,
// Widgets::Popups::ColorPicker.
const WidgetEntry kWidgets[] = {
    Entry<Widgets::ObjectHierarchy>(),
    Entry<Widgets::ObjectInspector>(),
};
} // namespace

bool WidgetManager::Initialize()
{
    // Before any widget: widgets attach their handlers to these.
    GetOrAddSysListener<Kiv_CreateObjectEvent>();
    GetOrAddSysListener<Kiv_DestroyObjectEvent>();
    GetOrAddSysListener<Kiv_RenameObjectEvent>();
    GetOrAddSysListener<Kiv_CreateComponentEvent>();
    GetOrAddSysListener<Kiv_DestroyComponentEvent>();
    GetOrAddSysListener<Kiv_ChangedPropertyInComponentEvent>();
    GetOrAddSysListener<Kiv_QuitGameEvent>();
    GetOrAddSysListener<Kiv_LoadSceneEvent>();
    GetOrAddSysListener<Kiv_CreateNewSceneEvent>();
    mbEnabled = true;
    for (const WidgetEntry& entry : kWidgets)
        entry.instance()->Initialize();
    return true;
}

void WidgetManager::Update()
{
    if (!mbEnabled) return;
    // By index: a widget may register another while drawing.
    for (std::size_t i = 0; i < mWidgets.size(); ++i)
        if (mWidgets[i]->mbOpen) mWidgets[i]->Draw();
}

void WidgetManager::Register(IWidget* widget)
{
    if (widget && std::find(mWidgets.begin(), mWidgets.end(), widget) == mWidgets.end())
        mWidgets.push_back(widget);
}

void WidgetManager::DestroyAll()
{
    DestroyInstance();
    for (const WidgetEntry& entry : kWidgets)
        entry.destroy();
}

} // namespace Kiv
