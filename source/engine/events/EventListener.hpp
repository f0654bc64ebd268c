#pragma once
// Subscribed callbacks and the per-event-type lists that hold them; the building blocks of both
// the object path and the system path.
#include "engine/events/IEvent.hpp"
#include "engine/manager/DeferredDelete.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace Kiv
{

class IMethodHandler
{
public:
    virtual ~IMethodHandler() = default;
    virtual void Handle(IEvent& event) = 0;
    // The object whose member function is called, so a removed component's handlers can be found.
    virtual const void* GetTarget() const = 0;
};

template <class T> class TMethodHandler : public IMethodHandler
{
public:
    // Accepts T and classes derived from it; any other event is ignored.
    void Handle(IEvent& event) override
    {
        if (auto* typed = dynamic_cast<T*>(&event)) Call(*typed);
    }
    virtual void Call(T& event) = 0;
};

template <class C> class IMemberMethodHandler
{
public:
    explicit IMemberMethodHandler(C* target) : object(target) {}
    C* object;
};

template <class C, class T>
class MemberMethodHandler : public IMemberMethodHandler<C>, public TMethodHandler<T>
{
public:
    using Method = void (C::*)(T&);
    MemberMethodHandler(C* target, Method m) : IMemberMethodHandler<C>(target), method(m) {}

    void Call(T& event) override { (this->object->*method)(event); }
    const void* GetTarget() const override { return this->object; }
    bool SameAs(const C* target, Method m) const { return this->object == target && method == m; }

    Method method;
};

// The handlers of one event type, in subscription order. A handler removed while the list is being
// walked is taken out of the walk at once and freed after it.
class IEventListener
{
public:
    explicit IEventListener(std::string typeName) : mTypeName(std::move(typeName)) {}
    IEventListener(const IEventListener&) = delete;
    IEventListener& operator=(const IEventListener&) = delete;
    virtual ~IEventListener();

    virtual void HandleEvent(IEvent& event);

    // Appends and takes ownership; false when that very handler is already listed.
    bool AddHandler(IMethodHandler* handler);

    template <class C, class T> void AddMemberHandler(C* object, void (C::*method)(T&));

    template <class C, class T> bool RemoveMemberHandler(const C* object, void (C::*method)(T&));

    // Removes every handler whose target is the given object; returns how many.
    int RemoveHandlersOf(const void* target);

    const std::string& GetTypeName() const { return mTypeName; }
    std::size_t HandlerCount() const;

protected:
    // Walks the handlers listed when the walk began, skipping removed ones.
    template <class F> void ForEachHandler(F&& visit);

private:
    void RemoveAt(std::size_t index);
    void Compact();

    std::vector<IMethodHandler*> mHandlers;
    std::string mTypeName;
    int mWalks = 0;
    bool mHasHoles = false;
};

template <class T> class TEventListener : public IEventListener
{
public:
    TEventListener() : IEventListener(::Kiv::GetTypeName<T>()) {}
};

// The listener for event type T in a list of listeners, or null.
template <class T> IEventListener* FindListener(const std::vector<IEventListener*>& listeners)
{
    const std::string name = ::Kiv::GetTypeName<T>();
    for (IEventListener* listener : listeners)
        if (listener->GetTypeName() == name) return listener;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

template <class C, class T> void IEventListener::AddMemberHandler(C* object, void (C::*method)(T&))
{
    for (IMethodHandler* handler : mHandlers)
    {
        auto* member = dynamic_cast<MemberMethodHandler<C, T>*>(handler);
        if (member && member->SameAs(object, method)) return;
    }
    AddHandler(new MemberMethodHandler<C, T>(object, method));
}

template <class C, class T> bool IEventListener::RemoveMemberHandler(const C* object, void (C::*method)(T&))
{
    for (std::size_t i = 0; i < mHandlers.size(); ++i)
    {
        auto* member = dynamic_cast<MemberMethodHandler<C, T>*>(mHandlers[i]);
        if (member && member->SameAs(object, method))
        {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

template <class F> void IEventListener::ForEachHandler(F&& visit)
{
    DeletionScope scope;
    ++mWalks;
    const std::size_t count = mHandlers.size();
    for (std::size_t i = 0; i < count; ++i)
        if (IMethodHandler* handler = mHandlers[i]) visit(*handler);
    if (--mWalks == 0 && mHasHoles) Compact();
}

} // namespace Kiv
