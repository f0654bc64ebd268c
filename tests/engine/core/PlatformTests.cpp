/*
 * Checks the platform layer: path handling, message boxes, frame timing and file writing. Tests
 * that depend on the environment replace it for their duration, with a temporary home folder, a
 * recorder in place of real boxes or a counting tick source. The frame controller is a singleton,
 * so the test that changes it puts its fields back to zero at the end.
 */
#include "engine/core/FileIO.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/core/Paths.hpp"
#include "support/TestSupport.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Kiv;

TEST(Paths, FileNameAndExtension)
{
    // A backslash takes precedence as separator: "a\b/c" gives "b/c", and the forward slash splits
    // only a path without backslashes.
    const std::pair<std::string, std::string> names[] = {
        {"a\\b", "b"}, {"a\\b/c", "b/c"}, {"dir/file.scene", "file.scene"}, {"plain", "plain"}};
    for (const auto& [path, expected] : names)
        EXPECT_EQ(GetFileName(path), expected) << path;
    // The cut is at the first dot, not the last, so both endings go, and a name that starts with a
    // dot becomes empty.
    EXPECT_EQ(StripExtension("level.scene.bak"), "level");
    EXPECT_EQ(StripExtension(".scene"), "");
    EXPECT_EQ(StripExtension("noext"), "noext");
    EXPECT_EQ(NormalizePath(".\\Resources\\Scenes\\a.scene"), "./Resources/Scenes/a.scene");
}

TEST(Paths, PlainNamesAreTheOnlyOnesGluedIntoPaths)
{
    for (const char* good : {"tutorial", "TitleScreen", "room_2", "boss-fight", "A", "0"})
        EXPECT_TRUE(IsPlainName(good)) << good;
    for (const char* bad : {"", "..", "../etc", "a/b", "a\\b", "/abs", "C:x", "room.scene", "a b", "na\xc3\xafve",
                            "tab\t"})
        EXPECT_FALSE(IsPlainName(bad)) << bad;
    EXPECT_TRUE(IsPlainName(std::string(kMaxPlainNameLength, 'x')));
    EXPECT_FALSE(IsPlainName(std::string(kMaxPlainNameLength + 1, 'x')));
    // The explicit length keeps the zero byte inside the view. Built from the pointer alone, it
    // would end after "a" and be accepted.
    EXPECT_FALSE(IsPlainName(std::string_view("a\0b", 3)));
}

TEST(Paths, DocumentsFolderFollowsXdgThenHome)
{
    KivTest::TempFolder home("home");
    // XDG_CONFIG_HOME is cleared as well, since a value from the user's session would take
    // precedence over .config in the temporary home.
    KivTest::ScopedHome scoped(home.Path());
    ::unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(GetDocumentsPath(), home / "Documents/");
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() / "Documents"));

    std::filesystem::create_directories(home.Path() / ".config");
    // The file has a comment line to skip and a $HOME to expand. The named folder does not exist
    // yet, so the lookup also has to create it.
    KivTest::WriteFile(home / ".config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(GetDocumentsPath(), home / "Dokumente/");
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() / "Dokumente"));
    EXPECT_EQ(GetTempFolderPath(), home / "Dokumente/TolmBrask/.temp/");
}

TEST(Paths, NoHomeMeansTheWorkingFolder)
{
    // With an empty HOME the documents path is an empty string, which leaves the game folder
    // relative to the working folder.
    KivTest::ScopedHome scoped("");
    EXPECT_EQ(GetDocumentsPath(), "");
    EXPECT_EQ(GetGameFolderPath(), "TolmBrask/");
}

TEST(MessageBoxes, TitlesTextsAndConditions)
{
    KivTest::BoxRecorder boxes;
    // Neither call may open a box: Assert reports when its condition is false, ErrorIf when it is
    // true.
    Assert(true, "file.cpp", 1, "never");
    ErrorIf(false, "file.cpp", 2, "never");
    EXPECT_TRUE(boxes.Boxes().empty());

    const char* data = "%s%n"; // data is never used as a format
    KIV_ASSERT(false, "value %d %s", 7, data);
    ErrorIf(true, "/elsewhere/file.cpp", 12, "broken");
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].title, "ASSERT FAILED!");
    EXPECT_NE(boxes.Boxes()[0].text.find("MESSAGE:\n\n\"value 7 %s%n\""), std::string::npos);
    EXPECT_EQ(boxes.Boxes()[1].title, "ERROR!");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the file entry.
    EXPECT_EQ(boxes.Boxes()[1].text.rfind("FILE:\t", 0), 0u);
    EXPECT_NE(boxes.Boxes()[1].text.find("\nLINE:\t12\n"), std::string::npos);
}

TEST(MessageBoxes, AbortEndsTheProcessWithOne)
{
    // The block runs in a child process, so the exit and the replaced handler don't touch the test
    // program. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            SetMessageBoxHandler([](const std::string&, const std::string&)
                                 { return MessageBoxChoice::Abort; });
            ErrorIf(true, "f", 1, "bye");
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(FrameTime, ClampedAndWrapSafe)
{
    struct Case
    {
        std::uint32_t previous, now;
        double expected;
    };
    // 100 ms is clamped to the limit of 32. In the third case the counter wraps: 16 ticks up to
    // zero and 4 beyond make 20 ms, which unsigned subtraction gives directly.
    const Case cases[] = {
        {1000, 1100, 0.032}, {1000, 1020, 0.020}, {0xFFFFFFF0u, 0x00000004u, 0.020}, {0, 17, 0.017}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FrameRateController::ElapsedSeconds(c.previous, c.now, 0.032), c.expected);
    // A limit of zero means no clamping, so the full half second comes through.
    EXPECT_DOUBLE_EQ(FrameRateController::ElapsedSeconds(0, 500, 0.0), 0.5);
}

TEST(FrameTime, TheCapWaitsForSeventeenMilliseconds)
{
    FrameRateController* frc = FrameRateController::Instance();
    std::uint32_t now = 100;
    int reads = 0;
    // Each read moves the clock on by 1 ms, so a waiting loop ends without real time passing. The
    // 19 reads return 100 to 118, and 118 less the last tick of 100 gives 0.018 s.
    frc->SetTickSource(
        [&]
        {
            ++reads;
            return now++;
        });
    frc->lastTick = 100;
    frc->maxFrameTime = 0.032;
    frc->BeginFrame();
    // 17 reads spin until 117, the final reading is 118.
    EXPECT_DOUBLE_EQ(frc->frameTime, 0.018);
    EXPECT_EQ(frc->lastTick, 118u);
    EXPECT_EQ(reads, 19);
    // The tick source refers to local variables of this test, so it must be removed before they go
    // out of scope.
    frc->SetTickSource(nullptr);
    frc->lastTick = 0;
    frc->frameTime = 0;
    frc->maxFrameTime = 0;
}

TEST(Files, AtomicWriteReplacesOrLeavesTheOldFile)
{
    KivTest::TempFolder folder("files");
    const std::string path = folder / "data.json";
    EXPECT_FALSE(ReadTextFile(path).has_value());
    ASSERT_TRUE(WriteTextFileAtomically(path, "old"));
    ASSERT_TRUE(WriteTextFileAtomically(path, "new"));
    EXPECT_EQ(ReadTextFile(path).value(), "new");

    // The write does not create folders that are absent; it reports failure.
    EXPECT_FALSE(WriteTextFileAtomically(folder / "missing/dir/data.json", "x"));
    // Without write permission on the folder no new file can be created in it, so the write has to
    // fail and leave the existing one in place.
    std::filesystem::permissions(folder.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) // root writes anyway
    {
        EXPECT_FALSE(WriteTextFileAtomically(path, "lost"));
    }
    // Write permission has to come back before the test ends, as entries can't be deleted from a
    // folder that lacks it.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_NE(ReadTextFile(path).value(), "");
}
