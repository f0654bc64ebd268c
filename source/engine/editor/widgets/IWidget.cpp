/*
 * Registers a widget with the widget manager, which draws it, and sets whether it starts open or
 * closed.
 */
#include "engine/editor/widgets/IWidget.hpp"

#include "engine/editor/widgets/WidgetManager.hpp"

namespace Kiv
{

bool IWidget::Initialize()
{
    WidgetManager::Instance()->Register(this);
    mbOpen = true;
    return true;
}

bool IWidget::InitializeClosed()
{
    mbOpen = false;
    WidgetManager::Instance()->Register(this);
    return true;
}

} // namespace Kiv
