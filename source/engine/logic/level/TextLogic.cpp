/*
 * Shows and hides a hint made of two objects according to the player's distance, checked on each
 * LogicUpdate. At or beyond max_distance the hint is destroyed; nearer, it is created if either
 * half is missing and then tinted. Box, text and player are held as references resolved against
 * this object's root, so they can come back null and are tested before use. CreateHint also picks
 * the wording and the sizes, so edits to text, scale or fontsize show only when the hint is next
 * made, while colour edits show on the next update.
 */
#include "engine/logic/level/TextLogic.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/gfx/resources/Font.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <cmath>

namespace Kiv
{
namespace
{
// Alpha is scaled together with the colour channels: a share of 0.5 turns (1, 1, 1, 1) into (0.5,
// 0.5, 0.5, 0.5).
Color Scaled(const Color& c, float share)
{
    return Color(c.r * share, c.g * share, c.b * share, c.a * share);
}

void Place(GameObject& object, const glm::vec3& position)
{
    if (auto* transform = object.GetComponent<TransformComp>()) transform->Local().position = position;
}
} // namespace

TextLogic::TextLogic()
{
    max_distance.value = 600.0;
    min_distance.value = 200.0;
    // With a zero scale both the box and the text come out with no width or height, so a hint
    // needs this set before it can be seen.
    scale.value = glm::vec2(0.0f);
    fontsize.value = 13.0f;
    colour.value = Color(0.0f, 0.0f, 0.0f, 1.0f);
    textcol.value = Color(0.0f, 0.0f, 0.0f, 1.0f);
    text.value = "Hello";
    diff_text_keyb.value = false;
    diff_text.value = "Hello";
}

void TextLogic::Edit()
{
    min_distance.value = EditDouble(min_distance.value, "Min distance: ");
    max_distance.value = EditDouble(max_distance.value, "Max distance: ");
    scale.value = EditVec2(scale.value, "Scale: ");
    EditColor(colour.value, "Colour: ");
    EditColor(textcol.value, "Text Colour: ");
    text.value = EditMultilineString(text.value, "Text: ");
    fontsize.value = EditFloat(fontsize.value, "Font size: ");
    diff_text_keyb.value = EditBool(diff_text_keyb.value, "Display a different text for keyboard: ");
    if (diff_text_keyb.value) diff_text.value = EditMultilineString(diff_text.value, "Keyboard text: ");
}

void TextLogic::LogicInitialize()
{
    Forget();
}

void TextLogic::LogicShutdown()
{
    Forget();
}

void TextLogic::Forget()
{
    mPlayer.Reset();
    mBox.Reset();
    mText.Reset();
}

// The player and the hint live in this object's space.
GameObject* TextLogic::GetBox() const
{
    return mOwner ? mBox.GetIn(mOwner->GetRoot()) : nullptr;
}

GameObject* TextLogic::GetText() const
{
    return mOwner ? mText.GetIn(mOwner->GetRoot()) : nullptr;
}

// Searches by name only when the stored reference no longer resolves in this space. A failed
// search stores null, so the next update tries again. mOwner must be set, which LogicUpdate checks
// first.
GameObject* TextLogic::FindPlayer()
{
    if (GameObject* player = mPlayer.GetIn(mOwner->GetRoot())) return player;
    GameObject* player = Scene::Instance()->FindObjectInSpace(mOwner->GetRoot()->GetName(), "Player");
    mPlayer.Set(player);
    return player;
}

void TextLogic::LogicUpdate()
{
    if (!mOwner) return;
    const GameObject* player = FindPlayer();
    const TransformComp* playerTransform = player ? player->GetComponent<TransformComp>() : nullptr;
    const TransformComp* own = mOwner->GetComponent<TransformComp>();
    if (!playerTransform || !own) return;
    const double distance = std::fabs(playerTransform->Local().position.x - own->Local().position.x);
    if (distance >= max_distance.value)
    {
        DestroyHint();
        return;
    }
    // One missing half is enough to rebuild both, since CreateHint begins by destroying what is
    // left of the old pair.
    if (!GetBox() || !GetText()) CreateHint();
    // The fade is measured against the maximum distance, so it reaches 0 at the hint's edge only
    // when the minimum is 0.
    const double t =
        distance > min_distance.value ? (distance - min_distance.value) / max_distance.value : 0.0;
    // With the defaults of 200 and 600, a distance of 500 gives t = 300 / 600 = 0.5 and half the
    // colour; just inside 600 the share is still about 0.33.
    Tint(static_cast<float>(1.0 - t));
}

void TextLogic::Tint(float share)
{
    auto* box =
        GetBox() ? static_cast<Renderable*>(GetBox()->GetComponentDerivedFrom<Renderable>()) : nullptr;
    auto* words =
        GetText() ? static_cast<Renderable*>(GetText()->GetComponentDerivedFrom<Renderable>()) : nullptr;
    if (box) box->m_modul_col.value = Scaled(colour.value, share);
    if (words) words->m_modul_col.value = Scaled(textcol.value, share);
}

// Needs an owner with a TransformComp; LogicUpdate has checked both before it calls this.
void TextLogic::CreateHint()
{
    DestroyHint();
    const std::string space = mOwner->GetRoot()->GetName();
    GameObject* box = Scene::Instance()->CreateObject(space, "Created Box");
    GameObject* words = Scene::Instance()->CreateObject(space, "Created Text");
    if (!box || !words) return;
    box->AddComponent(new Renderable());
    auto* shown = words->AddComponent(new Text());
    shown->m_font_using.value = kFont;
    shown->m_font_size.value = kFontSize;
    shown->m_bitmap_width.value = kAtlasSide;
    shown->m_bitmap_height.value = kAtlasSide;
    // The atlas name is built from the same font, size and side values as the fields above, so the
    // two must be changed together.
    shown->mFilename.value = FontAtlasName(kFont, kFontSize, kAtlasSide, kAtlasSide);
    const glm::vec3 position = mOwner->GetComponent<TransformComp>()->Local().position;
    Place(*box, position);
    Place(*words, position);
    box->Initialize();
    words->Initialize();
    box->GetComponent<TransformComp>()->Local().scale = glm::vec3(scale.value.x, scale.value.y, 1.0f);
    mBox.Set(box);
    mText.Set(words);
    FitText(*words);
}

std::string TextLogic::ChooseText() const
{
    const bool controller = InputManager::Instance()->controller != nullptr;
    // The keyboard wording needs both no controller and diff_text_keyb switched on.
    return controller || !diff_text_keyb.value ? text.value : diff_text.value;
}

void TextLogic::FitText(GameObject& textObject)
{
    auto* shown = textObject.GetComponent<Text>();
    mShownText = ChooseText();
    // Comes before the width and height are read, so that they are those of the new wording.
    shown->SetText(mShownText);
    const float w = shown->m_box_width;
    const float h = shown->m_box_height;
    glm::vec3& size = textObject.GetComponent<TransformComp>()->Local().scale;
    // The text keeps its aspect ratio and fills the box's longer side; a text with nothing to
    // show has no aspect and is simply square.
    if (w > h)
    {
        // A text measuring 400 by 100, with fontsize 13 and scale.x 10, gets s = 130 and a size of
        // 130 by 32.5.
        const float s = fontsize.value * scale.value.x;
        size = glm::vec3(s, s * h / w, 1.0f);
        return;
    }
    const float s = fontsize.value * scale.value.y;
    // Here the height leads: a text of 100 by 200 with s = 26 becomes 13 by 26. The test on h
    // keeps the division away from zero.
    size = h > 0.0f ? glm::vec3(s * w / h, s, 1.0f) : glm::vec3(s, s, 1.0f);
}

// Resetting the references makes GetBox and GetText return null at once. Without a hint this does
// nothing, so LogicUpdate can call it on every frame spent out of range.
void TextLogic::DestroyHint()
{
    if (GameObject* box = GetBox()) box->Destroy();
    if (GameObject* words = GetText()) words->Destroy();
    mBox.Reset();
    mText.Reset();
}

} // namespace Kiv
