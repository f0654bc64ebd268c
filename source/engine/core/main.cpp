// Program entry. The one command-line switch, --editor, runs the level editor over the game; the
// game reads no environment variables.
#include "engine/core/KivEngine.hpp"

int main(int argc, char** argv)
{
    return Kiv::RunProgram(Kiv::ParseCommandLine(argc, argv));
}
