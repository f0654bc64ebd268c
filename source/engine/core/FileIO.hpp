#pragma once
// Whole-file reads and writes. Saving writes a temporary file beside the target and renames it over
// the old one, so a failed write never leaves a truncated file behind.
#include <optional>
#include <string>

namespace Kiv
{

// The file's bytes, or nothing when it cannot be opened.
std::optional<std::string> ReadTextFile(const std::string& path);

// Writes text to path through a temporary file and a rename. Returns false (leaving any old file
// untouched) when the temporary file cannot be written or renamed.
bool WriteTextFileAtomically(const std::string& path, const std::string& text);

} // namespace Kiv
