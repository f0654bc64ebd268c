// scenegen <game folder>: writes the shipped scenes, the archetypes file and the space files.
#include "scenegen/Content.hpp"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: scenegen <game folder>\n");
        return 2;
    }
    const SceneGen::Content content = SceneGen::AllContent();
    std::string error;
    if (!SceneGen::WriteContent(content, argv[1], &error))
    {
        std::fprintf(stderr, "scenegen: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %zu scenes, %zu archetypes, %zu space files\n", content.scenes.size(),
                content.archetypes.size(), content.spaces.size());
    return 0;
}
