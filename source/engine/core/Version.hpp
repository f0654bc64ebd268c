#pragma once
// The program's name as the player sees it.
namespace Kiv
{
inline constexpr const char* kGameTitle = "Tolm Brask";
}
