/*
 * Checks the table that gives the response for two colliding tags, both through strings and
 * through interned ids. Adding a tag creates a pair with each known tag and with itself. The table
 * is a singleton, so the fixture empties it before each test by reading an empty document.
 */
#include "engine/physics/CollisionTable.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

using namespace Kiv;

class CollisionTableTest : public ::testing::Test
{
protected:
    void SetUp() override { table->FromJson(json::object()); }
    CollisionTable* table = CollisionTable::Instance();
};

TEST_F(CollisionTableTest, TagsAddAndRemovePairs)
{
    table->AddTag("Player");
    EXPECT_EQ(table->GetPairs().size(), 1u);
    table->AddTag("Floor");
    // Pairs made by AddTag start with response 2.
    EXPECT_EQ(table->GetResponse("Floor", "Floor"), 2);
    EXPECT_EQ(table->GetResponse("Player", "Floor"), 2);
    EXPECT_EQ(table->GetResponse("Floor", "Player"), 2);
    // A tag that is not in the table gives 3, which is also the answer for a pair that is not
    // found.
    EXPECT_EQ(table->GetResponse("floor", "Player"), 3) << "tags are case-sensitive";
    table->RemoveTag("Floor");
    EXPECT_EQ(table->GetTags(), std::vector<std::string>{"Player"});
    // Of the three pairs Player-Player, Player-Floor and Floor-Floor only the first is left.
    EXPECT_EQ(table->GetPairs().size(), 1u);
}

TEST_F(CollisionTableTest, InternedMatrixAnswersLikeTheStrings)
{
    json document = json::parse(R"({"tags": ["a", "b"], "pairs": [{"first": "b", "second": "a", "value": 1},
                                   {"first": "a", "second": "a", "value": 0}, {"first": "b", "second": "b", "value": 1.7}]})");
    table->FromJson(document);
    const int a = table->Intern("a");
    const int b = table->Intern("b");
    // "c" is no tag yet but still gets an id, which stays usable after the tag is added.
    const int c = table->Intern("c");
    // The tags are listed as a, b, so the pair is looked up as a-b, while the document holds b-a
    // with value 1.
    EXPECT_EQ(table->ResponseById(a, b), 3) << "stored out of canonical order: never found";
    EXPECT_EQ(table->ResponseById(b, a), 3);
    EXPECT_EQ(table->ResponseById(a, a), 0);
    EXPECT_EQ(table->ResponseById(b, b), 1) << "1.7 reads as 1";
    EXPECT_EQ(table->ResponseById(a, c), 3);
    table->AddTag("c");
    EXPECT_EQ(table->ResponseById(a, c), 2) << "the matrix follows table changes";
}

TEST_F(CollisionTableTest, EmptyTableWritesNulls)
{
    json document = json::object();
    table->ToJson(document);
    // The library writes keys in alphabetical order, so the exact text can be compared.
    EXPECT_EQ(document.dump(), R"({"pairs":null,"tags":null})");
    table->AddTag("x");
    // Null lists read as empty ones, and reading replaces the table, so "x" is gone.
    table->FromJson(document);
    EXPECT_TRUE(table->GetTags().empty());
}

TEST_F(CollisionTableTest, BadDocumentsLeaveTheTableAsItWas)
{
    table->AddTag("Player");
    // A tag that is no string, a value given as text, and values above and below the allowed
    // range.
    const char* bad[] = {
        R"({"tags": ["a", 3]})",
        R"({"tags": [], "pairs": [{"first": "a", "second": "a", "value": "2"}]})",
        R"({"tags": ["a"], "pairs": [{"first": "a", "second": "a", "value": 5}]})",
        R"({"tags": ["a"], "pairs": [{"first": "a", "second": "a", "value": -1}]})",
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(table->FromJson(json::parse(text)), json::exception);
        // The first document has a valid tag before the bad one; it must not show up, so the table
        // may change only after everything has been checked.
        EXPECT_EQ(table->GetTags(), std::vector<std::string>{"Player"});
        EXPECT_EQ(table->GetResponse("Player", "Player"), 2);
    }
}

TEST_F(CollisionTableTest, FileRoundTripAndMalformedFile)
{
    KivTest::TempFolder folder("table");
    const std::string path = folder / "table.table";
    table->AddTag("Player");
    table->AddTag("Enemy");
    table->SetResponse("Player", "Enemy", 1);
    ASSERT_TRUE(table->SaveFile(path));
    const std::string saved = KivTest::ReadFile(path);
    EXPECT_NE(saved.find("\n    \"pairs\""), std::string::npos) << "indent of 4";
    table->FromJson(json::object());
    ASSERT_TRUE(table->LoadFile(path));
    EXPECT_EQ(table->GetTags(), (std::vector<std::string>{"Player", "Enemy"}));
    // Set as Player-Enemy and asked for in reverse: the order of the arguments does not matter.
    EXPECT_EQ(table->GetResponse("Enemy", "Player"), 1);

    KivTest::WriteFile(path, "{\"tags\": [\"oops\"");
    // A damaged file reports failure and leaves the loaded values in place.
    EXPECT_FALSE(table->LoadFile(path));
    EXPECT_EQ(table->GetResponse("Enemy", "Player"), 1);
    EXPECT_TRUE(table->LoadFile(folder / "missing.table")) << "a missing file keeps the table";
    EXPECT_EQ(table->GetTags().size(), 2u);
}
