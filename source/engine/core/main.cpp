// Program entry. The game takes no arguments and reads no environment variables.
#include "engine/core/KivEngine.hpp"

int main()
{
    return Kiv::RunProgram();
}
