#pragma once
// A tutorial hint placed in the level: while the player is horizontally nearer than
// "max_distance" a coloured box and a text appear at this object; nearer than "min_distance" they
// show their full colours, further away they fade toward transparent black, and beyond the
// maximum they are gone. The wording can differ between controller and keyboard play; it is chosen
// when the hint appears.
#include "engine/gfx/Color.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/manager/ObjectRef.hpp"

#include <glm/vec2.hpp>
#include <string>

namespace Kiv
{

class GameObject;

class TextLogic : public LogicComp
{
    KIV_TYPE(TextLogic, LogicComp, "Kiv::TextLogic")
public:
    // The hint text is baked in the game's own font.
    static constexpr const char* kFont = "DejaVuSans";
    static constexpr float kFontSize = 64.0f;
    static constexpr int kAtlasSide = 1024;

    TextLogic();
    bool IsEditable() const override { return true; }
    void Edit() override;
    // Both forget the player and the hint; the hint objects are left to the scene.
    void LogicInitialize() override;
    void LogicUpdate() override;
    void LogicShutdown() override;

    // Makes "Created Box" and "Created Text" at this object's position in its space.
    void CreateHint();
    // The hint objects while they are shown, else null.
    GameObject* GetBox() const;
    GameObject* GetText() const;
    // The wording chosen when the hint last appeared.
    const std::string& GetShownText() const { return mShownText; }

    Property<double> max_distance{"max_distance", mProps};
    Property<double> min_distance{"min_distance", mProps};
    Property<glm::vec2> scale{"scale", mProps};
    Property<float> fontsize{"fontsize", mProps};
    Property<Color> colour{"colour", mProps};
    Property<Color> textcol{"textcol", mProps};
    Property<std::string> text{"text", mProps};
    Property<bool> diff_text_keyb{"diff_text_keyb", mProps};
    Property<std::string> diff_text{"diff_text", mProps};

private:
    void Forget();
    GameObject* FindPlayer();
    std::string ChooseText() const;
    void FitText(GameObject& textObject);
    void Tint(float share);
    void DestroyHint();

    ObjectRef mPlayer;
    ObjectRef mBox;
    ObjectRef mText;
    std::string mShownText;
};

} // namespace Kiv
