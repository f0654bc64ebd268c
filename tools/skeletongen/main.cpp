// skeletongen: writes a ready-made character as skeleton JSON, text atlas and page PNG.
//   skeletongen <character> <output folder>
#include "skeletongen/Characters.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    SkeletonGen::CharacterSpec desc("");
    if (argc != 3 || !SkeletonGen::character(argv[1], desc))
    {
        std::fprintf(stderr, "usage: skeletongen <character> <output folder>\ncharacters:");
        for (const std::string& name : SkeletonGen::characterNames())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::string error;
    if (!desc.write(argv[2], &error))
    {
        std::fprintf(stderr, "skeletongen: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s/%s.json, .atlas and .png\n", argv[2], desc.getName().c_str());
    return 0;
}
