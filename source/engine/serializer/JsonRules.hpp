#pragma once
// The conversions every saved value goes through: the number, bool, string and list rules with the
// JSON library's error texts, and the vector forms {"x","y"} and {"x","y","z"}.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kiv
{

using json = nlohmann::json;

namespace JsonRules
{
// Raises the JSON library's type error with the given id and text.
[[noreturn]] void ThrowTypeError(int id, const std::string& text);
// 305 "cannot use operator[] with <type>" unless j is an object (or null, which becomes one).
void MakeObject(json& j);
// j must be an object; returns the member or a null value when the key is absent.
const json& Member(const json& j, const char* key);

// Number rule: boolean, signed, unsigned or floating-point. A float read as an integer is truncated
// toward zero and must fit the target type; an integer keeps its low 32 bits.
float ReadFloat(const json& j);
int ReadInt(const json& j);
unsigned ReadUnsigned(const json& j);
std::uint64_t ReadUint64(const json& j);
std::int64_t ReadInt64(const json& j);
// Integers and floats only; a boolean is refused.
double ReadDouble(const json& j);
bool ReadBool(const json& j);
std::string ReadString(const json& j);
// The array rule: j must be an array.
const json& RequireArray(const json& j);
} // namespace JsonRules

void Vec2ToJson(json& j, const glm::vec2& v);
void Vec3ToJson(json& j, const glm::vec3& v);
// Every component key is required; a missing one reads as null and raises the number rule's error.
void Vec2FromJson(const json& j, glm::vec2& out);
void Vec3FromJson(const json& j, glm::vec3& out);

} // namespace Kiv
