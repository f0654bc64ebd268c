// Writes the damaged files the readers' tests are made of into fuzz/corpus/<target>/, so that every
// fault the tests cover is also run by the fuzz regression. Usage: kiv_fuzz_write_corpus <fuzz folder>
#include "support/DamagedFiles.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <fuzz folder>\n", argv[0]);
        return 2;
    }
    const fs::path corpus = fs::path(argv[1]) / "corpus";
    const auto write = [&](const char* target, const std::string& name, const std::string& bytes)
    {
        fs::create_directories(corpus / target);
        std::ofstream(corpus / target / name, std::ios::binary | std::ios::trunc) << bytes;
    };
    for (const KivTest::DamagedFile& file : KivTest::DamagedFonts())
        write("fonts", file.name, file.bytes);
    write("fonts", "small.ttf", KivTest::TestTrueTypeFont());
    write("fonts", "small-cff.ttf", KivTest::TestCffFont());
    for (const KivTest::DamagedFile& file : KivTest::DamagedPictures())
        write("pictures", file.name, file.bytes);
    write("pictures", "small.png", KivTest::TestPng(3, 2, 0xFF000080u));
    return 0;
}
