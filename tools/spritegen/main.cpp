// Writes every picture of Pictures.cpp as a PNG under the given Sprites folder.
#include "Pictures.hpp"

#include <cstdio>
#include <filesystem>
#include <stb/stb_image_write.h>

// Creates each picture's folder as needed and writes the picture there, stopping at the first
// failed write, so earlier files stay on disk. Exit codes are 2 for a wrong argument count and 1
// for a failed write.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: spritegen <Sprites folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const SpriteGen::Picture& picture : SpriteGen::AllPictures())
    {
        const std::filesystem::path path = folder / picture.path;
        std::filesystem::create_directories(path.parent_path());
        const SpriteGen::Image& image = picture.image;
        // The stride of width * 4 relies on Rgba being four tightly packed bytes.
        if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.pixels.data(),
                            image.width * 4))
        {
            std::fprintf(stderr, "could not write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%s (%dx%d)\n", picture.path.c_str(), image.width, image.height);
    }
    return 0;
}
