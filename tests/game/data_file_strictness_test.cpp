// The strict reading every data-file loader shares: numbers beyond double range anywhere, huge
// integers, text with NUL characters and deep nesting are refused with the file, the JSON path
// and the problem, by each loader; the reader's range checks on their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/program_run.h"           // Required for: ProgramRun, TempPath, RunMoonforge
#include "content/characters/clip_library.h"  // Required for: ClipNames
#include "content/game_assets.h"              // Required for: DefaultAssetDir
#include "game/crowd/entity_config.h"         // Required for: EntityConfigSO, ParseEntityConfigs
#include "game/data/json_reader.h"            // Required for: JsonReader, Json, MAX_JSON_DEPTH
#include "game/equipment/equipment_data.h"  // Required for: ParseItemDefinitions, ParseForgeConfig

namespace game {
namespace {

// Edits the shipped data files in memory, hands each altered text to its parser and compares the
// whole refusal, so a change in wording, path or order of checks shows up. Three thin adapters
// give the parsers one signature, which lets a single loop run the table of cases. Other tests
// load the untouched files and large accepted values, drive the integer reader directly, give a
// loader a FIFO and start the real executable on a broken asset directory. The cases search for
// exact fragments of the shipped files, so editing those files can mean editing the cases too.
std::string Shipped(const char* name) {
    std::string text, error;
    EXPECT_TRUE(ReadTextFile(std::string(content::DefaultAssetDir()) + "/" + name, text, error))
        << error;
    return text;
}

// Replaces the first `from` in `text`; the case's setup is wrong when there is none.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so does not compile in
    // a function that returns a string. The guard below is needed as well: replace() at npos would
    // throw.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The parsed result is thrown away, since only success and the message matter. The name passed
// here is a label, not a path to open, and becomes the start of every refusal.
bool LoadEntityTypes(const std::string& text, std::string& error) {
    std::vector<EntityConfigSO> out;
    // The clip names are handed in because a type's sourceClip is checked against them; the "no
    // clip" case relies on that.
    return ParseEntityConfigs(text, "entity_types.json", content::ClipNames(), out, error);
}
bool LoadItems(const std::string& text, std::string& error) {
    std::vector<ItemDefinitionSO> out;
    return ParseItemDefinitions(text, "items.json", out, error);
}
bool LoadForge(const std::string& text, std::string& error) {
    ForgeConfigSO out;
    return ParseForgeConfig(text, "forge.json", out, error);
}

// Only the first match of `from` is changed, which is why the expected paths point at element 0 of
// their arrays.
struct Case {
    const char* file;                                // the shipped file changed
    bool (*load)(const std::string&, std::string&);  // its loader
    std::string from, to;                            // the change
    std::string message;                             // the whole refusal
};

TEST(DataFileStrictnessTest, EveryLoaderRefusesWhatTheJsonLibraryWouldLetThrough) {
    // Six characters, a backslash and u0000, and not a NUL byte: the text stays plain and the NUL
    // appears when the JSON string is decoded.
    const std::string nul = "\\u0000";
    const Case cases[] = {
        // Beyond double range, in a read field and in one nobody reads.
        {"forge.json", LoadForge, "\"xpPerCraft\": 15", "\"xpPerCraft\": 1e400",
         "forge.json: $.xpPerCraft: number out of range (1e400)"},
        {"forge.json", LoadForge, "\"weightE\": 25", "\"weightE\": -1e400",
         "forge.json: $.levels[0].weightE: number out of range (-1e400)"},
        {"items.json", LoadItems, "\"slotType\": \"Weapon\"}",
         "\"slotType\": \"Weapon\", \"unused\": [1, 2, 1e400]}",
         "items.json: $.items[0].unused[2]: number out of range (1e400)"},
        {"entity_types.json", LoadEntityTypes, "\"maxDistance\": 10",
         "\"maxDistance\": 10, \"note\": {\"x\": -1e400}",
         "entity_types.json: $.types[0].lods[0].note.x: number out of range (-1e400)"},
        // Integers of 2^63 and more, and past the field's range.
        {"forge.json", LoadForge, "\"xpToNextLevel\": 100",
         "\"xpToNextLevel\": 18446744073709551615",
         "forge.json: $.levels[0].xpToNextLevel: must be an integer from -1 to 1000000000"},
        {"forge.json", LoadForge, "\"xpToNextLevel\": 100",
         "\"xpToNextLevel\": 9223372036854775808",
         "forge.json: $.levels[0].xpToNextLevel: must be an integer from -1 to 1000000000"},
        {"forge.json", LoadForge, "\"level\": 1,", "\"level\": 4294967297,",
         "forge.json: $.levels[0].level: must be an integer from -2147483648 to 2147483647"},
        {"entity_types.json", LoadEntityTypes, "\"id\": 0", "\"id\": 18446744073709551616",
         "entity_types.json: $.types[0].id: must be an integer"},
        {"forge.json", LoadForge, "\"weightE\": 25", "\"weightE\": 1e39",
         "forge.json: $.levels[0].weightE: is out of range"},
        // Text with a NUL character, read or not.
        {"entity_types.json", LoadEntityTypes, "\"Idle\"", "\"Idle" + nul + "junk\"",
         "entity_types.json: $.types[0].stateAnimations[0].state: text holds a NUL character"},
        {"items.json", LoadItems, "\"Broadsword\"", "\"Broad" + nul + "\"",
         "items.json: $.items[0].itemName: text holds a NUL character"},
        {"forge.json", LoadForge, "\"levels\"", "\"note\": \"a" + nul + "\", \"levels\"",
         "forge.json: $.note: text holds a NUL character"},
        {"forge.json", LoadForge, "\"levels\"", "\"a" + nul + "\": 1, \"levels\"",
         "forge.json: $: a key holds a NUL character"},
        // Texts a refusal shows are quoted and escaped: the message stays one line.
        {"items.json", LoadItems, "\"slotType\": \"Weapon\"", "\"slotType\": \"Wea\\npon\"",
         "items.json: $.items[0].slotType: unknown slot \"Wea\\npon\""},
        {"entity_types.json", LoadEntityTypes, "\"sourceClip\": \"idle\"",
         "\"sourceClip\": \"" + std::string(100, 'x') + "\"",
         "entity_types.json: $.types[0].stateAnimations[0].sourceClip: no clip \"" +
             std::string(MAX_QUOTED_BYTES, 'x') + "\"..."},
        {"forge.json", LoadForge, "\"levels\"", "\"a\\nb\": [1e400], \"levels\"",
         "forge.json: $[\"a\\nb\"][0]: number out of range (1e400)"},
        // Nesting deeper than any data file needs.
        {"items.json", LoadItems, "\"items\"",
         "\"deep\": " + std::string(200, '[') + std::string(200, ']') + ", \"items\"",
         "items.json: $.deep" +
             [] {
                 std::string p;
                 // With the limit of 64 this adds 63 steps. Counting the root object as level 1
                 // and the array at $.deep as level 2, the path ends at level 65, the first one
                 // too deep; the 200 brackets go well past it.
                 for (int i = 0; i < MAX_JSON_DEPTH - 1; ++i) p += "[0]";
                 return p;
             }() +
             ": nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        const std::string text = Replace(Shipped(c.file), c.from, c.to);
        // A new string for each case, so a message left by the case before cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(c.load(text, error)) << c.to;
        EXPECT_EQ(error, c.message);
    }
}

TEST(DataFileStrictnessTest, TheShippedFilesStillLoadAndTheLimitsThemselvesAreTaken) {
    std::string error;
    EXPECT_TRUE(LoadEntityTypes(Shipped("entity_types.json"), error)) << error;
    EXPECT_TRUE(LoadItems(Shipped("items.json"), error)) << error;
    EXPECT_TRUE(LoadForge(Shipped("forge.json"), error)) << error;
    const std::string forge = Shipped("forge.json");
    EXPECT_TRUE(LoadForge(Replace(forge, "\"xpPerCraft\": 15", "\"xpPerCraft\": 1000000"), error))
        << error;
    EXPECT_TRUE(LoadForge(Replace(forge, "\"weightE\": 25", "\"weightE\": 1e38"), error)) << error;
    // A byte order mark, and the level-of-detail fields the loader no longer reads, whatever
    // they hold.
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_TRUE(LoadForge(bom + forge, error)) << error;
    EXPECT_TRUE(LoadItems(bom + Shipped("items.json"), error)) << error;
    const std::string types = Shipped("entity_types.json");
    EXPECT_TRUE(LoadEntityTypes(bom + types, error)) << error;
    EXPECT_TRUE(
        LoadEntityTypes(Replace(Replace(types, "\"maxDistance\": 10", "\"maxDistance\": -5"),
                                "\"material\": \"crowd\"", "\"material\": 7"),
                        error))
        << error;
}

// What the game would take and then misuse without a word: each refused with the file, the
// JSON path and the problem.
TEST(DataFileStrictnessTest, DataTheGameWouldQuietlyMisuseIsRefused) {
    const std::string junk = std::string(1, '\0') + "junk";
    const size_t forgeSize = Shipped("forge.json").size();
    const Case cases[] = {
        // The school finds its pupils' type by name: the first "student" would win.
        {"entity_types.json", LoadEntityTypes, "\"name\": \"enemy\"", "\"name\": \"student\"",
         "entity_types.json: $.types[2].name: \"student\" is already the name of type 1"},
        {"entity_types.json", LoadEntityTypes, "\"state\": \"Idle\"", "\"state\": \"Walk\"",
         "entity_types.json: $.types[0].stateAnimations[1].state: \"Walk\" is already given at "
         "[0]"},
        {"entity_types.json", LoadEntityTypes, "\"state\": \"Idle\"", "\"state\": \"Dummy\"",
         "entity_types.json: $.types[0].stateAnimations: has no \"Idle\" entry, which states "
         "without a clip play"},
        // The library keeps the last of two keys.
        {"forge.json", LoadForge, "\"xpPerCraft\": 15", "\"xpPerCraft\": 15, \"xpPerCraft\": 20",
         "forge.json: $.xpPerCraft: the key is given twice in its object"},
        {"items.json", LoadItems, "\"slotType\": \"Weapon\"",
         "\"slotType\": \"Weapon\", \"slotType\": \"Helmet\"",
         "items.json: $.items[0].slotType: the key is given twice in its object"},
        // The parser would stop at a NUL byte and take what came before.
        {"forge.json", LoadForge, "\n}\n", "\n}\n" + junk,
         "forge.json: $: a NUL byte at byte " + std::to_string(forgeSize) +
             "; the file is not JSON text"},
        // Level numbers are the forge's count from 1.
        {"forge.json", LoadForge, "\"level\": 1,", "\"level\": 2,",
         "forge.json: $.levels[0].level: must be 1 (its place in the list)"},
        {"forge.json", LoadForge, "\"level\": 3,", "\"level\": -5,",
         "forge.json: $.levels[2].level: must be 3 (its place in the list)"},
        {"forge.json", LoadForge, "\"level\": 1,", "\"level\": 2147483647,",
         "forge.json: $.levels[0].level: must be 1 (its place in the list)"},
        // A name the panels would show as nothing.
        {"items.json", LoadItems, "\"Broadsword\"", "\"\"",
         "items.json: $.items[0].itemName: must not be empty or blank"},
        {"items.json", LoadItems, "\"Broadsword\"", "\" \\t\\n \"",
         "items.json: $.items[0].itemName: must not be empty or blank"},
    };
    for (const Case& c : cases) {
        const std::string text = Replace(Shipped(c.file), c.from, c.to);
        std::string error;
        EXPECT_FALSE(c.load(text, error)) << c.to;
        EXPECT_EQ(error, c.message);
    }
    // A NUL byte after the document, in the other two files.
    std::string error;
    EXPECT_FALSE(LoadItems(Shipped("items.json") + junk, error));
    EXPECT_EQ(error.rfind("items.json: $: a NUL byte at byte ", 0), 0u) << error;
    EXPECT_FALSE(LoadEntityTypes(Shipped("entity_types.json") + junk, error));
    EXPECT_EQ(error.rfind("entity_types.json: $: a NUL byte at byte ", 0), 0u) << error;
}

TEST(DataFileStrictnessTest, ReaderIntegerRangesHoldAtBothEnds) {
    struct RangeCase {
        const char* value;
        bool taken;
    };
    const RangeCase cases[] = {{"-6", false}, {"-5", true},   {"7", true},
                               {"8", false},  {"7.0", false}, {"-9223372036854775808", false}};
    for (const RangeCase& c : cases) {
        Json doc;
        std::string error;
        ASSERT_TRUE(ParseJsonText(std::string("{\"n\": ") + c.value + "}", "t", doc, error));
        JsonReader r;
        int n = 99;
        EXPECT_EQ(r.Integer(doc, "$", "n", n, -5, 7), c.taken) << c.value;
        EXPECT_EQ(std::to_string(n), c.taken ? c.value : "99") << c.value;
    }
    // Without a range, every int is taken and nothing beyond.
    const RangeCase defaults[] = {
        {"2147483647", true}, {"-2147483648", true}, {"2147483648", false}, {"4294967297", false}};
    for (const RangeCase& c : defaults) {
        Json doc;
        std::string error;
        ASSERT_TRUE(ParseJsonText(std::string("{\"n\": ") + c.value + "}", "t", doc, error));
        JsonReader r;
        int n = 99;
        EXPECT_EQ(r.Integer(doc, "$", "n", n), c.taken) << c.value;
        EXPECT_EQ(std::to_string(n), c.taken ? c.value : "99") << c.value;
    }
}

// A FIFO where a data file should be is refused at once, never waited on.
TEST(DataFileStrictnessTest, AFifoInPlaceOfADataFileIsRefusedWithoutWaiting) {
    const std::string fifo = test_support::TempPath("moonforge_fifo_forge.json");
    // A FIFO left by an interrupted run would make mkfifo fail because the path exists.
    std::filesystem::remove(fifo);
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a loader that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ForgeConfigSO forge;
    std::string error;
    EXPECT_FALSE(LoadForgeConfig(fifo, forge, error));
    EXPECT_EQ(error, fifo + ": $: not a regular file");
    std::filesystem::remove(fifo);
}

// The executable: a bad data file is one line naming file, path and problem, and exit 2.
TEST(DataFileStrictnessTest, TheGameStopsWithOneLineAndExitTwoOnAnOutOfRangeNumber) {
    namespace fs = std::filesystem;
    const fs::path dir = test_support::TempPath("moonforge_bad_assets");
    // Leftovers must go first: copy_file throws when its target already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The other two files are good copies, so forge.json is the one thing the program can object
    // to.
    for (const char* f : {"entity_types.json", "items.json"})
        fs::copy_file(fs::path(content::DefaultAssetDir()) / f, dir / f);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program starts reading.
    std::ofstream(dir / "forge.json")
        << Replace(Shipped("forge.json"), "\"weightS\": 0}", "\"weightS\": 0, \"x\": 1e400}");
    const test_support::ProgramRun run = test_support::RunMoonforge(
        MOONFORGE_BINARY, "", "--headless --seconds 1 --assets " + dir.string());
    EXPECT_EQ(run.exitCode, 2);
    // Comparing the whole error stream, final newline included, also proves that nothing else was
    // printed to it.
    EXPECT_EQ(run.err, "moonforge: " + (dir / "forge.json").string() +
                           ": $.levels[0].x: number out of range (1e400)\n");
    fs::remove_all(dir);
}

// The executable refuses quietly misusable data the same way, before its first frame.
TEST(DataFileStrictnessTest, TheGameStopsOnARenamedTypeAndOnJunkAfterANulByte) {
    namespace fs = std::filesystem;
    struct RunCase {
        const char* file;
        std::string text;
        std::string message;
    };
    const RunCase cases[] = {
        {"entity_types.json",
         Replace(Shipped("entity_types.json"), "\"name\": \"enemy\"", "\"name\": \"student\""),
         ": $.types[2].name: \"student\" is already the name of type 1\n"},
        {"items.json", Shipped("items.json") + std::string(1, '\0') + "junk",
         ": $: a NUL byte at byte " + std::to_string(Shipped("items.json").size()) +
             "; the file is not JSON text\n"},
    };
    const fs::path dir = test_support::TempPath("moonforge_misused_assets");
    for (const RunCase& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : {"entity_types.json", "items.json", "forge.json"})
            fs::copy_file(fs::path(content::DefaultAssetDir()) / f, dir / f);
        std::ofstream(dir / c.file, std::ios::binary | std::ios::trunc) << c.text;
        const test_support::ProgramRun run = test_support::RunMoonforge(
            MOONFORGE_BINARY, "", "--headless --seconds 1 --assets " + dir.string());
        EXPECT_EQ(run.exitCode, 2) << c.file;
        EXPECT_EQ(run.err, "moonforge: " + (dir / c.file).string() + c.message);
        EXPECT_TRUE(run.out.empty()) << c.file;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace game
