#pragma once
// The base of every editor window and popup. A widget is a singleton that registers itself with
// the widget manager and is drawn by it once per editor frame while it is open; anything may open
// or close a widget by setting mbOpen, and a closed widget stays registered.
#include "engine/core/ISystem.hpp"

namespace Kiv
{

class IWidget : public ISystem
{
    KIV_TYPE(IWidget, ISystem, "Kiv::IWidget")
public:
    // Registers the widget with the manager (once) and opens it.
    bool Initialize() override;
    void Update() override {}
    // Draws the widget's window or popup for the current ImGui frame.
    virtual void Draw() = 0;

    bool mbOpen = false;

protected:
    // For widgets that start closed: registers without opening.
    bool InitializeClosed();
};

// Gives a widget class its singleton accessor, like TSystem for systems.
template <class T> class TWidget : public IWidget
{
public:
    static T* Instance()
    {
        if (!sInstance) sInstance = new T();
        return sInstance;
    }
    static bool Exists() { return sInstance != nullptr; }
    static T** InstancePtr() { return &sInstance; }
    static void DestroyInstance()
    {
        delete sInstance;
        sInstance = nullptr;
    }
    ISystem* GetInstance() override { return Instance(); }

protected:
    TWidget() = default;

private:
    static inline T* sInstance = nullptr;
};

namespace Widgets::Popups
{
// The base of the popup widgets; it only gives them a parent type of their own.
class IPopup : public IWidget
{
    KIV_TYPE(IPopup, IWidget, "Kiv::Widgets::Popups::IPopup")
};

template <class T> class TPopup : public IPopup
{
public:
    static T* Instance()
    {
        if (!sInstance) sInstance = new T();
        return sInstance;
    }
    static bool Exists() { return sInstance != nullptr; }
    static void DestroyInstance()
    {
        delete sInstance;
        sInstance = nullptr;
    }
    ISystem* GetInstance() override { return Instance(); }

protected:
    TPopup() = default;

private:
    static inline T* sInstance = nullptr;
};
} // namespace Widgets::Popups

} // namespace Kiv
