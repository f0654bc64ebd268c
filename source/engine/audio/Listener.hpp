#pragma once
// The point of hearing of one space. Emitters of the space find it whichever of the two
// initialises first.
#include "engine/manager/IComp.hpp"

#include <vector>

namespace Kiv
{

class Emitter;
class GameObject;

class Listener : public IComp
{
    KIV_TYPE(Listener, IComp, "Kiv::Listener")
public:
    Listener() = default;
    // Its emitters lose their listener; the space forgets it.
    ~Listener() override;

    // Becomes the listener of its space (replacing an earlier one) and takes every emitter
    // already registered there.
    void Initialize() override;

    const std::vector<Emitter*>& GetEmitters() const { return mEmitters; }

private:
    friend class SoundSystem;
    friend class Emitter;

    void Take(Emitter* emitter);
    void Drop(Emitter* emitter);
    void DropAll();

    std::vector<Emitter*> mEmitters;
    GameObject* mSpace = nullptr;
};

} // namespace Kiv
