#pragma once
// Reads skeleton data from the JSON export format of the skeleton editor (version 3.8,
// older skin layout accepted). Constraints are not supported: they are skipped with a
// warning. Unknown keys are ignored. A malformed file gives null and an error text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KivSpine
{

class Atlas;
class AttachmentLoader;
class SkeletonData;

class SkeletonJson
{
public:
    // The loader (not owned) makes the attachments.
    explicit SkeletonJson(AttachmentLoader* attachmentLoader);
    // Uses an AtlasAttachmentLoader over `atlas` (which must outlive the data read).
    explicit SkeletonJson(Atlas* atlas);
    ~SkeletonJson();
    SkeletonJson(const SkeletonJson&) = delete;
    SkeletonJson& operator=(const SkeletonJson&) = delete;

    // Factor applied to every length and position read (not to angles, scales or UVs).
    void setScale(float factor) { scale = factor; }
    float getScale() const { return scale; }

    // Null on failure, with getError() telling what and where.
    std::unique_ptr<SkeletonData> readSkeletonDataFile(const std::string& path);
    std::unique_ptr<SkeletonData> readSkeletonData(std::string_view json);

    // Empty after a successful read.
    const std::string& getError() const { return error; }
    // What the last read skipped (constraints, unknown timeline or attachment kinds).
    const std::vector<std::string>& getWarnings() const { return warnings; }
    // Warnings are also printed to standard output unless turned off.
    void setPrintWarnings(bool print) { printWarnings = print; }

private:
    std::unique_ptr<AttachmentLoader> ownedLoader;
    AttachmentLoader* loader;
    float scale = 1.0f;
    bool printWarnings = true;
    std::string error;
    std::vector<std::string> warnings;
};

} // namespace KivSpine
