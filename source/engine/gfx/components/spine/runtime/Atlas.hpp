#pragma once
// Texture atlas of a skeleton: the text atlas format (pages, and on each page named
// rectangular regions, possibly rotated and stripped of transparent margins).
// Pages are handed to a TextureLoader that the renderer implements; the page keeps the
// loader's texture as an opaque renderer object.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KivSpine
{

enum class AtlasFormat
{
    Alpha,
    Intensity,
    LuminanceAlpha,
    RGB565,
    RGBA4444,
    RGB888,
    RGBA8888
};

enum class AtlasFilter
{
    Nearest,
    Linear,
    MipMap,
    MipMapNearestNearest,
    MipMapLinearNearest,
    MipMapNearestLinear,
    MipMapLinearLinear
};

enum class AtlasWrap
{
    ClampToEdge,
    Repeat
};

class AtlasPage
{
public:
    std::string name;        // image file name as written in the atlas
    std::string texturePath; // atlas folder + name: what the loader is asked to load
    int width = 0;           // pixels; the loader may replace them with the texture's size
    int height = 0;
    AtlasFormat format = AtlasFormat::RGBA8888;
    AtlasFilter minFilter = AtlasFilter::Nearest;
    AtlasFilter magFilter = AtlasFilter::Nearest;
    AtlasWrap uWrap = AtlasWrap::ClampToEdge;
    AtlasWrap vWrap = AtlasWrap::ClampToEdge;

    const std::string& getName() const { return name; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    void setWidth(int w) { width = w; }
    void setHeight(int h) { height = h; }

    // The renderer's texture for this page (not owned; released through TextureLoader::unload).
    void* getRendererObject() const { return rendererObject; }
    void setRendererObject(void* object) { rendererObject = object; }

private:
    void* rendererObject = nullptr;
};

class AtlasRegion
{
public:
    AtlasPage* page = nullptr;
    std::string name;
    int x = 0, y = 0;          // top-left pixel of the stored rectangle on the page
    int width = 0, height = 0; // packed size, in the image's own (unrotated) orientation
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0; // stripped margin: from the left and from the bottom
    int index = -1;
    bool rotate = false; // stored turned 90 degrees counter-clockwise
    int degrees = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0; // page texture coordinates, v downward
    std::vector<int> splits;            // nine-patch data, empty when absent
    std::vector<int> pads;
};

// The renderer's side of page textures.
class TextureLoader
{
public:
    virtual ~TextureLoader() = default;
    // Load the page image at `path`; set the page's renderer object and, when known, its
    // width and height. Leaving the renderer object null marks a page without texture.
    virtual void load(AtlasPage& page, const std::string& path) = 0;
    // Release what load stored as the renderer object (never called with null).
    virtual void unload(void* texture) = 0;
};

class Atlas
{
public:
    // Reads an atlas file. Pages are given to `loader` (may be null) when `createTexture`
    // is set. Returns null and fills `error` (when given) on a missing or malformed file.
    static std::unique_ptr<Atlas> fromFile(const std::string& path, TextureLoader* loader,
                                           bool createTexture = true, std::string* error = nullptr);
    // Same from text in memory; page paths are `directory` + "/" + page name.
    static std::unique_ptr<Atlas> fromText(std::string_view text, const std::string& directory,
                                           TextureLoader* loader, bool createTexture = true,
                                           std::string* error = nullptr);

    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // First region with that name, or null.
    AtlasRegion* findRegion(std::string_view name);
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return pages; }
    const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return regions; }

private:
    Atlas() = default;
    friend class AtlasReader;

    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::vector<std::unique_ptr<AtlasRegion>> regions;
    TextureLoader* textureLoader = nullptr;
};

} // namespace KivSpine
