// main() of the engine's test suites: an unexpected developer box fails the running test instead
// of waiting for a click.
#include "engine/core/MessageBox.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Kiv::SetMessageBoxHandler(
        [](const std::string& title, const std::string& text)
        {
            ADD_FAILURE() << "unexpected message box " << title << "\n" << text;
            return Kiv::MessageBoxChoice::Ignore;
        });
    return RUN_ALL_TESTS();
}
