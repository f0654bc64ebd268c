#pragma once
// The system that knows every editor widget, holds the system-event listeners the widgets attach
// their handlers to, and draws the open widgets once per editor frame. The editor owns the ImGui
// frame around it and switches its drawing on and off (F3, play and stop).
#include "engine/core/ISystem.hpp"
#include "engine/events/SystemEventDispatcher.hpp"

#include <vector>

namespace Kiv
{

class IWidget;

class WidgetManager : public TSystem<WidgetManager>, public ListenerContainer
{
    KIV_TYPE(WidgetManager, ISystem, "Kiv::WidgetManager")
public:
    // Makes sure a listener exists for each editor, quit and scene event, then initialises every
    // widget in the table's order (which is also the registration and drawing order). Calling it
    // again adds no listener and lists no widget twice.
    bool Initialize() override;
    // Draws every open widget in registration order; nothing while disabled.
    void Update() override;

    // Lists a widget once; widgets call it from their Initialize.
    void Register(IWidget* widget);
    const std::vector<IWidget*>& Widgets() const { return mWidgets; }

    // Deletes the manager and every widget of the table (the editor's end).
    static void DestroyAll();

    bool mbEnabled = false;

private:
    friend class TSystem<WidgetManager>;
    WidgetManager() = default;

    std::vector<IWidget*> mWidgets; // not owned
};

} // namespace Kiv
