#include "engine/gfx/components/ShadowLogic.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kiv
{
namespace
{
constexpr float kHalfPi = 1.5707964f;

// Both the light and the shadow live in the owner's space, so only that space is searched.
GameObject* LiveObject(GameObject* owner, int id)
{
    if (id < 0 || !owner) return nullptr;
    GameObject* object = owner->GetRoot()->FindChildById(id);
    return object && !object->IsDestroyPending() ? object : nullptr;
}
} // namespace

ShadowLogic::ShadowLogic()
{
    obj_name.value = "";
    shadowcolour.value = Color(0.0f, 0.0f, 0.0f, 1.0f);
    vertical.value = false;
    offset.value = glm::vec3(0.0f);
}

GameObject* ShadowLogic::GetLightSource() const
{
    return LiveObject(mOwner, mLightId);
}

GameObject* ShadowLogic::GetShadow() const
{
    return LiveObject(mOwner, mShadowId);
}

void ShadowLogic::FindLightSource()
{
    mLightId = -1;
    if (obj_name.value.empty() || !mOwner || !Scene::Exists()) return;
    GameObject* light = Scene::Instance()->FindObjectInSpace(mOwner->GetRoot()->GetName(), obj_name.value);
    if (light) mLightId = light->GetId();
}

void ShadowLogic::LogicInitialize()
{
    FindLightSource();
    if (GameObject* old = GetShadow()) old->Destroy();
    mShadowId = -1;
}

void ShadowLogic::LogicShutdown()
{
    mShadowId = -1;
}

void ShadowLogic::LogicUpdate()
{
    const GameObject* light = GetLightSource();
    if (!mOwner || (!light && !vertical.value)) return;
    GameObject* shadow = GetShadow();
    if (!shadow) shadow = MakeShadow();
    if (!shadow) return;
    Place(*shadow, light);
    Dress(*shadow);
}

GameObject* ShadowLogic::MakeShadow()
{
    if (!Scene::Exists()) return nullptr;
    GameObject* shadow = Scene::Instance()->CreateObject(mOwner->GetRoot()->GetName(), "Shadow");
    if (!shadow) return nullptr;
    // A sprite that never animates by itself: it draws like a plain renderable, and shows the
    // owner's sheet cell when the owner plays a sheet (a plain renderable would show the whole
    // sheet).
    auto* renderable = shadow->AddComponent(new Sprite());
    renderable->playing = false;
    renderable->m_modul_col.value = shadowcolour.value;
    shadow->Initialize();
    mShadowId = shadow->GetId();
    return shadow;
}

void ShadowLogic::Place(GameObject& shadow, const GameObject* light)
{
    const TransformComp* ownerTransform = mOwner->GetComponent<TransformComp>();
    TransformComp* shadowTransform = shadow.GetComponent<TransformComp>();
    if (!ownerTransform || !shadowTransform) return;
    const Transform3D& owner = ownerTransform->Local();
    Transform3D& placed = shadowTransform->Local();
    const glm::vec3& o = owner.position;
    const glm::vec3& s = owner.scale;
    const glm::vec3& off = offset.value;
    if (vertical.value)
    {
        placed.position = glm::vec3(o.x + off.x, o.y - s.y + off.y, o.z + off.z);
        placed.scale = s;
        return;
    }
    const TransformComp* lightTransform = light ? light->GetComponent<TransformComp>() : nullptr;
    if (!lightTransform) return;
    // The foot: the centre moved half the height down the owner's own up axis.
    const float t = owner.rotation;
    const glm::vec2 foot(o.x + std::sin(t) * s.y / 2.0f, o.y - std::cos(t) * s.y / 2.0f);
    const glm::vec2 toLight = glm::vec2(lightTransform->Local().position) - foot;
    const float length = std::hypot(toLight.x, toLight.y);
    // A light on the foot itself has no direction: the shadow hangs as under a light straight above.
    const float a = length > 0.0f ? std::acos(std::clamp(toLight.x / length, -1.0f, 1.0f)) : kHalfPi;
    // Level with the foot the shadow would be endless; it stops at a long but finite length.
    const float sine = std::max(std::sin(a), kMinLightSine);
    placed.position =
        glm::vec3(o.x + std::cos(a) * (-0.5f * s.y) / sine + off.x, o.y - s.y + off.y, o.z + off.z);
    placed.scale = glm::vec3(s.x, s.y / sine, 1.0f);
    placed.rotation = a - kHalfPi;
}

void ShadowLogic::Dress(GameObject& shadow)
{
    const auto* source = static_cast<const Renderable*>(mOwner->GetComponentDerivedFrom<Renderable>());
    auto* target = shadow.GetComponent<Sprite>();
    if (!source || !target) return;
    // Only a change of picture drops the shadow's texture; the same name keeps it.
    if (target->mFilename.value != source->mFilename.value) target->SetTextureName(source->mFilename.value);
    target->mbSpriteFlipX.value = source->mbSpriteFlipX.value;
    target->mbSpriteFlipY.value = !source->mbSpriteFlipY.value;
    target->mRowsCols.value = source->mRowsCols.value;
    target->mBorderMode.value = source->mBorderMode.value;
    const auto* sheet =
        source->GetType() == ::Kiv::GetType<Sprite>() ? static_cast<const Sprite*>(source) : nullptr;
    const bool showsCell = sheet && sheet->mbUsingSpritesheet.value;
    target->mbUsingSpritesheet.value = showsCell;
    if (!showsCell) return;
    if (!(target->mpSpritesheet.value == sheet->mpSpritesheet.value))
        target->mpSpritesheet.value = sheet->mpSpritesheet.value;
    target->frameIndex = sheet->frameIndex;
}

void ShadowLogic::Edit()
{
    const std::string name = EditString(obj_name.value, "Light source object name: ");
    if (name != obj_name.value)
    {
        obj_name.value = name;
        if (!name.empty()) FindLightSource();
    }
    EditColor(shadowcolour.value, "Shadow Colour:");
    vertical.value = EditBool(vertical.value, "Vertical shadow: ");
    offset.value = EditVec3(offset.value, "Offset: ");
}

} // namespace Kiv
