// The match bridge, the store link, the test spawner and the player's events for the host.
#include <gtest/gtest.h>

#include "engine/platform/host_page.h"      // Required for: SetHostMessageHandler
#include "game/arena/ability_manager.h"     // Required for: AbilityManager
#include "game/bridge/link_opener.h"        // Required for: LinkOpener, DEFAULT_STORE_URL
#include "game/bridge/player_events.h"      // Required for: PlayerEventWatch, Events
#include "game/bridge/scene_initializer.h"  // Required for: SceneInitializer
#include "game/bridge/telegram_bridge.h"    // Required for: TelegramBridge
#include "game_fixture.h"                   // Required for: GameTest

namespace game {
namespace {

using eng::Vec3;

// Drives the host-facing components and checks them by the traces they leave: captured log lines,
// messages handed to a host handler, the last recorded URL, and slots in the crowd's pools. The
// bridge sends its match calls to the handler when one accepts them and otherwise logs mock lines,
// so the tests count one or the other. The handler, the bridge instance and the message list
// outlive a single call, so the order of setting, using and clearing them matters.
class BridgeTest : public GameTest {
protected:
    // Puts a bridge on a new object at each call. A test should call it once, because a later
    // bridge removes itself while the first one lives.
    TelegramBridge* Bridge() {
        return eng::CreateGameObject("TelegramBridge")->AddComponent<TelegramBridge>();
    }
};

TEST_F(BridgeTest, AMatchStartsOnceAndFinishesOnce) {
    TelegramBridge* bridge = Bridge();
    // The capture starts after the bridge exists, so the exact line counts below cover only the
    // match calls.
    eng::test::LogCapture log;
    bridge->FinishDungeon();  // nothing started yet
    EXPECT_TRUE(log.lines().empty());

    bridge->StartDungeon();
    bridge->StartDungeon();
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "[Mock] StartMatch"), 1);
    EXPECT_TRUE(bridge->matchStarted());

    bridge->CollectGold(25);
    bridge->FinishDungeon();
    bridge->FinishDungeon();
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "[Mock] EndMatch"), 1);
    EXPECT_FALSE(bridge->matchStarted());
    // One line for the start and one for the end; the repeated start and finish must add none.
    EXPECT_EQ(log.lines().size(), 2u);  // gold reports leave no trace without a host

    bridge->StartDungeon();  // the next match may start
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "[Mock] StartMatch"), 2);
}

// Lives at namespace scope so that the handler, a lambda without captures, can reach it. It keeps
// its contents between uses, hence the clear at the start of the test.
std::vector<std::pair<std::string, std::string>> g_hostMessages;

TEST_F(BridgeTest, InsideAHostPageTheMatchCallsGoToThePage) {
    g_hostMessages.clear();
    eng::SetHostMessageHandler([](std::string_view method, std::string_view arg) {
        // The views are copied into owned strings, so the record stays valid after the handler
        // returns.
        g_hostMessages.emplace_back(method, arg);
        // Returning true reports the message as delivered, which keeps the bridge from writing its
        // mock line.
        return true;
    });
    TelegramBridge* bridge = Bridge();
    eng::test::LogCapture log;
    bridge->StartDungeon();
    bridge->CollectGold(25);
    bridge->FinishDungeon();
    // The handler is set on the engine, not on this bridge, so it is taken off as soon as the
    // calls are made; the checks need only the recorded list.
    eng::SetHostMessageHandler(nullptr);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"StartMatch", ""}, {"AddGold", "25"}, {"EndMatch", ""}};
    // Comparing whole vectors checks the order as well as the content, and that the gold amount
    // travels as the text "25".
    EXPECT_EQ(g_hostMessages, expected);
    EXPECT_FALSE(log.Contains("[Mock]"));  // the page got them: nothing to stand in for
}

TEST_F(BridgeTest, TheFirstBridgeSurvivesSceneLoadsAndLaterOnesRemoveThemselves) {
    eng::SceneManager::Register(
        "one", [] { eng::CreateGameObject("TelegramBridge")->AddComponent<TelegramBridge>(); });
    eng::SceneManager::Register(
        "two", [] { eng::CreateGameObject("TelegramBridge")->AddComponent<TelegramBridge>(); });
    eng::SceneManager::LoadSceneNow("one");
    TelegramBridge* first = TelegramBridge::Instance();
    ASSERT_NE(first, nullptr);
    first->StartDungeon();

    eng::SceneManager::LoadScene("two");
    // Unlike LoadSceneNow, whose bridge is read straight away, this load gets frames to run in
    // before the survivors are counted.
    RunFrames(2);
    EXPECT_EQ(TelegramBridge::Instance(), first);
    EXPECT_TRUE(first->matchStarted());
    std::vector<TelegramBridge*> bridges;
    eng::FindObjectsOfType(bridges);
    EXPECT_EQ(bridges.size(), 1u);

    eng::test::LogCapture log;
    // A start is silent only while a match is running, so an empty log shows that the first bridge
    // kept its state across the load.
    first->StartDungeon();  // still the same match
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BridgeTest, HostRepliesAreLoggedAsTheyCome) {
    TelegramBridge* bridge = Bridge();
    eng::test::LogCapture log;
    EXPECT_TRUE(bridge->ReceiveHostMessage("OnMatchStarted", R"({"ok":true})"));
    EXPECT_TRUE(bridge->ReceiveHostMessage("OnMatchSynced", "1250"));
    // The reply is neither a number nor free of braces: it must be logged literally, not parsed or
    // treated as a format string.
    EXPECT_TRUE(bridge->ReceiveHostMessage("OnMatchEnded", "not a number {0}"));
    EXPECT_FALSE(bridge->ReceiveHostMessage("DropTables", "x"));
    // Four calls but three lines: the unknown method returns false and logs nothing.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].text, R"([TelegramBridge] Матч успешно стартовал: {"ok":true})");
    EXPECT_EQ(log.lines()[1].text, "[TelegramBridge] Баланс обновлен сервером: 1250");
    EXPECT_EQ(log.lines()[2].text,
              "[TelegramBridge] Матч завершен. Итоговое золото: not a number {0}");
    // Replies only get logged; a match counts as started through StartDungeon, not through the
    // host's OnMatchStarted.
    EXPECT_FALSE(bridge->matchStarted());
}

// A long host reply is cut between characters: never inside a two-, three- or four-byte one.
TEST(HostTextTest, ALongReplyIsCutBetweenCharacters) {
    struct Case {
        const char* text;
        size_t max;
        const char* kept;
    };
    // The limit counts UTF-8 bytes, not characters. In "aяb" the я takes bytes 1 and 2, so a limit
    // of 2 would split it and the cut falls back to "a", while 3 keeps "aя". Each € takes three
    // bytes, so limits 4 and 5 both keep one.
    const Case cases[] = {
        {"abcdef", 6, "abcdef"}, {"abcdef", 4, "abcd"}, {"", 4, ""},     {"abc", 0, ""},
        {"aяb", 2, "a"},         {"aяb", 3, "aя"},      {"€€", 5, "€"},  {"€€", 4, "€"},
        {"€€", 6, "€€"},         {"a😀", 4, "a"},        {"a😀", 5, "a😀"}, {"😀", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" cut to " << c.max);
        EXPECT_EQ(TelegramBridge::CutOnCharacter(c.text, c.max), c.kept);
    }
}

TEST_F(BridgeTest, TheStoreLinkOpensOnlyWebAddresses) {
    auto* link = eng::CreateGameObject("Store Button")->AddComponent<LinkOpener>();
    EXPECT_TRUE(link->OpenStorePage());
    EXPECT_EQ(eng::LastRecordedUrl(), LinkOpener::DEFAULT_STORE_URL);

    eng::test::LogCapture log;
    struct Case {
        const char* url;
        bool opens;
    };
    // An address needs an http or https scheme, something after it, and no spaces or line breaks.
    const Case cases[] = {
        {"https://example.org/game?id=1&x=2", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n; rm -rf ~", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        link->storeUrl = c.url;
        EXPECT_EQ(link->OpenStorePage(), c.opens) << c.url;
        if (c.opens) {
            EXPECT_EQ(eng::LastRecordedUrl(), c.url);
        }
    }
    // One error for each of the seven rows marked false; the two that open add none.
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "refusing"), 7);
}

TEST_F(BridgeTest, TheSpawnerFillsSlotsOneToCountAroundTheOrigin) {
    EntityManager* em = MakeEntityManager();
    auto* spawner = eng::CreateGameObject("Test Setup")->AddComponent<SceneInitializer>();
    eng::test::LogCapture log;
    RunFrames(1);
    EXPECT_TRUE(log.Contains("<color=green>[Test Setup]</color> Successfully spawned 30 NPCs!"));
    int types[3] = {};
    for (int i = 1; i <= 30; ++i) {
        const HotData& h = em->GetPool()[i];
        ASSERT_TRUE(IsAlive(h.state)) << i;
        // An assertion rather than an expectation, because typeId indexes the three-element array
        // on the next line.
        ASSERT_TRUE(h.typeId == 1 || h.typeId == 2);
        ++types[h.typeId];
        EXPECT_LE(glm::length(h.position), spawner->spawnRadius + 1e-3f);
        EXPECT_EQ(h.position.y, 0.0f);
        EXPECT_EQ(em->GetDataPool()[i].level, 1);
    }
    // Both types must turn up among the 30, but the split between them is left open.
    EXPECT_GT(types[1], 0);
    EXPECT_GT(types[2], 0);
    // Slot 31 is the first one past the count and must stay untouched.
    EXPECT_EQ(em->GetPool()[31].state, EntityState::Inactive);
    EXPECT_EQ(em->GetDataPool()[1].enemyType, 10);  // slot 1 is spawned with boss statistics
    RunFrames(5);                                   // only at its first frame
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "Successfully spawned"), 1);
}

TEST_F(BridgeTest, TheSpawnerWithZeroSpawnsNothing) {
    EntityManager* em = MakeEntityManager();
    // Setting the count after AddComponent still works because the spawner does its work in the
    // first frame, not on creation.
    eng::CreateGameObject("Test Setup")->AddComponent<SceneInitializer>()->countToSpawn = 0;
    eng::test::LogCapture log;
    RunFrames(1);
    EXPECT_TRUE(log.Contains("Successfully spawned 0 NPCs!"));
    for (int i = 1; i < MAX_ENTITIES; ++i) ASSERT_EQ(em->GetPool()[i].state, EntityState::Inactive);
}

TEST_F(BridgeTest, TheSpawnerWithoutACrowdReportsIt) {
    eng::CreateGameObject("Test Setup")->AddComponent<SceneInitializer>();
    eng::test::LogCapture log;
    RunFrames(1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "EntityManager not found!"), 1);
    EXPECT_FALSE(log.Contains("Successfully spawned"));
}

TEST_F(BridgeTest, APlayerEventIsAHealthDropOrALevelRiseInTheSameCrowdAndAbilityManager) {
    // The watch remembers what the previous Poll saw, so each result below depends on the polls
    // before it.
    PlayerEventWatch watch;
    EXPECT_FALSE(watch.Poll().hit) << "no crowd, nothing to feel";

    EntityManager* crowd = MakeEntityManager();
    AbilityManager* levels = nullptr;
    {
        // The inner scope closes the batch after the crowd is linked and before the first Poll.
        eng::AwakeBatch batch;
        levels = eng::CreateGameObject("Ability")->AddComponent<AbilityManager>();
        levels->entityManager = crowd;
    }
    crowd->GetDataPool()[0].health = 100;
    const PlayerEventWatch::Events first = watch.Poll();
    EXPECT_FALSE(first.hit) << "the first sight of a crowd only starts the watch";
    EXPECT_FALSE(first.levelUp);

    crowd->GetDataPool()[0].health = 90;
    const PlayerEventWatch::Events hit = watch.Poll();
    EXPECT_TRUE(hit.hit);
    EXPECT_FALSE(hit.levelUp);
    // The poll before this one moved the remembered health from 100 to 90, so an unchanged 90
    // reports nothing.
    EXPECT_FALSE(watch.Poll().hit) << "one drop is one hit";
    crowd->GetDataPool()[0].health = 95;
    EXPECT_FALSE(watch.Poll().hit) << "healing is no hit";

    levels->currentLevel += 1;
    const PlayerEventWatch::Events up = watch.Poll();
    EXPECT_TRUE(up.levelUp);
    EXPECT_FALSE(up.hit);
    EXPECT_FALSE(watch.Poll().levelUp);

    // The next scene's crowd starts with less health than the last one ended with: not a hit.
    eng::Destroy(crowd->gameObject());
    eng::Destroy(levels->gameObject());
    // Runs a frame so the destroyed crowd and ability manager are gone before the next poll.
    RunFrames(1);
    EXPECT_FALSE(watch.Poll().hit);
    EntityManager* next = MakeEntityManager();
    // The old crowd was last seen at 95; comparing 10 with that would report a false hit.
    next->GetDataPool()[0].health = 10;
    EXPECT_FALSE(watch.Poll().hit);
    next->GetDataPool()[0].health = 5;
    // The drop from 10 to 5 is measured against the new crowd's own first poll, which shows the
    // watch started afresh and still works.
    EXPECT_TRUE(watch.Poll().hit);
}

}  // namespace
}  // namespace game
