// prefs_storage_test.cpp — the prefs store over a PrefsStorage (the web build's local storage):
// loading what it holds, a first start, damaged text, saving and a storage that refuses writes.
//
// A fake storage keeps the text in memory. Every test ends with the memory store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/platform/prefs.h"        // Required for: PrefsStorage, Prefs
#include "tests/engine/engine_fixture.h"  // Required for: LogCapture

namespace eng {
namespace {

using test::LogCapture;

class FakeStorage : public PrefsStorage {
public:
    const char* Describe() const override { return "the fake storage"; }
    std::optional<std::string> Read() override {
        ++reads;
        return text;
    }
    bool Write(const std::string& t) override {
        if (refuseWrites) return false;
        text = t;
        ++writes;
        return true;
    }

    std::optional<std::string> text;  // nullopt: nothing stored
    bool refuseWrites = false;
    int reads = 0;
    int writes = 0;
};

class PrefsStorageTest : public ::testing::Test {
protected:
    void TearDown() override { Prefs::UseMemory(); }
    FakeStorage storage;
};

TEST_F(PrefsStorageTest, LoadsTheStoredValuesWhenChosen) {
    storage.text = R"({"language": 1, "music": 0, "quality": -3})";
    Prefs::UseStorage(&storage);
    EXPECT_EQ(storage.reads, 1);
    EXPECT_EQ(Prefs::GetInt("language"), 1);
    EXPECT_EQ(Prefs::GetInt("music", 7), 0);
    EXPECT_EQ(Prefs::GetInt("quality"), -3);
    EXPECT_TRUE(Prefs::FilePath().empty());
}

TEST_F(PrefsStorageTest, AFirstStartIsEmptyAndQuiet) {
    LogCapture log;
    Prefs::UseStorage(&storage);
    EXPECT_FALSE(Prefs::HasKey("language"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsStorageTest, DamagedTextLoadsAsEmptyWithOneWarningNamingTheStorage) {
    storage.text = R"({"language": 1,)";
    LogCapture log;
    Prefs::UseStorage(&storage);
    EXPECT_FALSE(Prefs::HasKey("language"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "the fake storage"), 1);
}

// A page whose storage holds a great many damaged keys starts with a few warning lines, not one
// per key (each is a console call there), and keeps the good ones.
TEST_F(PrefsStorageTest, HundredsOfThousandsOfBadKeysGiveAFewLinesAndACount) {
    std::string text = "{\"language\": 1";
    for (int i = 0; i < 200000; ++i) text += ",\"k" + std::to_string(i) + "\": [" + "]";
    storage.text = text + "}";
    LogCapture log;
    Prefs::UseStorage(&storage);
    EXPECT_EQ(Prefs::GetInt("language"), 1);
    EXPECT_EQ(log.lines().size(), 11u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "199990 more keys"), 1);
}

// The text is taken whole: a NUL byte in it does not end the document early.
TEST_F(PrefsStorageTest, TextWithANulByteLoadsAsEmptyWithOneWarning) {
    storage.text = std::string("{\"language\": 1}\0junk", 20);
    LogCapture log;
    Prefs::UseStorage(&storage);
    EXPECT_FALSE(Prefs::HasKey("language"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "holds a NUL byte at byte 15"), 1);
}

TEST_F(PrefsStorageTest, SaveWritesTheWholeStoreOnlyWhenAsked) {
    storage.text = R"({"music": 1})";
    Prefs::UseStorage(&storage);
    Prefs::SetInt("language", 2);
    EXPECT_EQ(storage.writes, 0);
    ASSERT_TRUE(Prefs::Save());
    ASSERT_EQ(storage.writes, 1);
    const nlohmann::json saved = nlohmann::json::parse(*storage.text);
    EXPECT_EQ(saved, nlohmann::json({{"music", 1}, {"language", 2}}));
}

TEST_F(PrefsStorageTest, ARefusedWriteFailsTheSaveWithOneWarningAndKeepsTheValues) {
    Prefs::UseStorage(&storage);
    Prefs::SetInt("language", 2);
    storage.refuseWrites = true;
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Warning, "the fake storage"), 1);
    EXPECT_EQ(Prefs::GetInt("language"), 2);
}

TEST_F(PrefsStorageTest, ChoosingMemoryOrAFileLeavesTheStorageAlone) {
    Prefs::UseStorage(&storage);
    Prefs::UseMemory();
    Prefs::SetInt("language", 2);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(storage.writes, 0);
}

}  // namespace
}  // namespace eng
