// audiogen <output folder>: writes the game's generated music loops and sound effects there
// as 16-bit mono WAV files.
#include "Clips.hpp"

#include "engine/audio/soundlib/WavWriter.hpp"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: audiogen <output folder>\n");
        // 2 marks wrong usage, 1 a folder or file that could not be written.
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "audiogen: cannot create %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return 1;
    }
    // Every clip is synthesised before the first is written; the vector holding them lives until
    // the loop ends.
    for (const AudioGen::Clip& clip : AudioGen::makeAllClips())
    {
        const std::string path = (folder / clip.fileName).string();
        const KivSound::WavFormat format{clip.track.rate(), 1, 16};
        if (!KivSound::writeWavFile(path, format, clip.track.samples()))
        {
            std::fprintf(stderr, "audiogen: cannot write %s\n", path.c_str());
            // The first failure ends the run; files written before it stay in the folder.
            return 1;
        }
        std::printf("%s  %.2f s\n", path.c_str(), clip.track.seconds());
    }
    return 0;
}
