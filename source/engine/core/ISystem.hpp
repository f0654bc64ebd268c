#pragma once
// An engine system: one lazily created instance per class, reached through Instance() and
// deleted by the engine at shutdown in a fixed order.
#include "engine/manager/IBase.hpp"

namespace Kiv
{

class ISystem : public IBase
{
    KIV_TYPE(ISystem, IBase, "Kiv::ISystem")
public:
    ~ISystem() override = default;
    virtual bool Initialize() { return true; }
    virtual void Update() {}
    virtual ISystem* GetInstance() = 0;
};

// Gives a system class its accessor. The instance is made on first use; DestroyInstance deletes
// it, then clears the pointer, so a later Instance() call makes a fresh one. Families of systems
// with a base of their own (the editor's widgets) name that base.
template <class T, class Base = ISystem> class TSystem : public Base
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
    TSystem() = default;

private:
    static inline T* sInstance = nullptr;
};

} // namespace Kiv
