// main() of the engine's test suites: an unexpected developer box fails the running test instead
// of waiting for a click.
#include "engine/core/MessageBox.hpp"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KIV_TEST_ASAN)
// The leak checker's guess at the size of a dynamic TLS block reads the 16 bytes before the block
// as a header of the C library that it no longer writes; when the block (the graphics driver's
// compiler library allocates one on the main thread) lands 16 bytes past a page boundary, those are
// the allocator's chunk header and the scan at exit runs off into unmapped memory ("Tracer caught
// signal 11"). Without following __tls_get_addr the checker keeps no such blocks and misses nothing:
// they are reachable through the thread's own TLS, which it scans.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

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
