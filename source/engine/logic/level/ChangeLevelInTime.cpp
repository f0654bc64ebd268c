/*
 * Adds up frame time to a limit, then asks for the next scene once and covers the screen only if
 * the request is accepted. A key, click or pad button moves the count to the limit, and a failed
 * load uncovers the screen but leaves the done flag set.
 */
#include "engine/logic/level/ChangeLevelInTime.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/input/InputManager.hpp"

namespace Kiv
{

ChangeLevelInTime::ChangeLevelInTime()
{
    timer.value = 3.0f;
    fade_out_t.value = 0.5f;
    next_level.value = "";
    skippable.value = true;
}

void ChangeLevelInTime::LogicInitialize()
{
    mElapsed = 0.0f;
    mbDone = false;
}

bool ChangeLevelInTime::SkipPressed()
{
    InputManager* input = InputManager::Instance();
    constexpr int kWentDown = 2;
    return input->IsKeyTriggered(SDL_SCANCODE_RETURN) || input->IsKeyTriggered(SDL_SCANCODE_ESCAPE) ||
           input->IsKeyTriggered(SDL_SCANCODE_SPACE) || input->leftMouse == kWentDown ||
           input->rightMouse == kWentDown || input->IsButtonTriggered(SDL_CONTROLLER_BUTTON_A) ||
           input->IsButtonTriggered(SDL_CONTROLLER_BUTTON_BACK);
}

void ChangeLevelInTime::LogicUpdate()
{
    if (mRequest.Failed()) UncoverScreen(fade_out_t.value);
    // Moving the count keeps one path to the request: with a timer of 3 and 1 elapsed, a press
    // makes it 3 and the check below passes in this same frame.
    if (skippable.value && SkipPressed()) mElapsed = timer.value;
    mElapsed += static_cast<float>(FrameRateController::Instance()->frameTime);
    if (mElapsed < timer.value || mbDone) return;
    // Set before asking, so a refused request is not repeated every frame.
    mbDone = true;
    if (mRequest.Ask(next_level.value, fade_out_t.value)) CoverScreen(fade_out_t.value);
}

void ChangeLevelInTime::Edit()
{
    timer.value = EditFloat(timer.value, "Time before level change");
    fade_out_t.value = EditFloat(fade_out_t.value, "Fade out time");
    next_level.value = EditString(next_level.value, "Level to change to");
    skippable.value = EditBool(skippable.value, "Timer can be skipped with button press");
}

} // namespace Kiv
