// event_sounds_test.cpp — the game's events play their own sounds: each event, driven through the
// component where it happens, starts a clip of its preset on the null device (which records
// every play), positioned where the event happens when the sound is positional.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "content/audio/sound_library.h"     // Required for: BuildSoundManager
#include "content/characters/humanoid.h"     // Required for: BuildHumanoidSkeleton
#include "crime_fixture.h"                   // Required for: CrimeTest
#include "crowd_combat_fixture.h"            // Required for: CrowdCombatTest
#include "engine/audio/audio_device.h"       // Required for: Audio
#include "engine/audio/audio_listener.h"     // Required for: AudioListener
#include "engine/audio/null_audio_device.h"  // Required for: PlayRecord, NullAudioDevice
#include "engine/ui/widgets.h"               // Required for: Button
#include "forge_test_support.h"              // Required for: TestItemDefs
#include "game/arena/ability_manager.h"      // Required for: AbilityManager
#include "game/equipment/anvil_manager.h"    // Required for: AnvilManager
#include "game/interaction/acid_door.h"      // Required for: AcidDoor
#include "game/interaction/closet_door.h"    // Required for: ClosetDoor
#include "game/interaction/door.h"           // Required for: Door
#include "game/player/ik.h"                  // Required for: IK
#include "game/presentation/sound_manager.h"
#include "game/school/end_screen.h"       // Required for: EndScreen
#include "game/school/police_manager.h"   // Required for: PoliceManager
#include "game/school/school_schedule.h"  // Required for: SchoolSchedule, SchoolPeriod

namespace game {
namespace {

using eng::Vec3;

// The level's sound manager on a fresh null device, and what it played since a mark.
class SoundRecord {
public:
    void Start(content::SoundScene scene) {
        eng::Audio::UseNullDevice();
        eng::AudioListener::SetVolume(1.0f);
        content::BuildSoundManager(scene);
        Mark();
    }
    void Mark() { from_ = eng::Audio::Null()->playCount(); }
    // The first play of a clip of `preset` ("<preset>_<n>") since the mark, or null.
    const eng::PlayRecord* Find(std::string_view preset) const {
        const eng::NullAudioDevice& d = *eng::Audio::Null();
        for (int64_t i = from_; i < d.playCount(); ++i) {
            const std::string_view clip = d.record(i).clipName();
            if (clip.size() > preset.size() + 1 && clip.substr(0, preset.size()) == preset &&
                clip[preset.size()] == '_' && clip.find('_', preset.size() + 1) == clip.npos)
                return &d.record(i);
        }
        return nullptr;
    }
    // Every preset name of the clips played since the mark, for failure messages.
    std::string Played() const {
        std::string s;
        const eng::NullAudioDevice& d = *eng::Audio::Null();
        for (int64_t i = from_; i < d.playCount(); ++i)
            s += std::string(d.record(i).clipName()) + " ";
        return s;
    }

private:
    int64_t from_ = 0;
};

// Expects a play of `preset` since the mark; positional at `at` when `at` is given.
void ExpectPlayed(const SoundRecord& rec, std::string_view preset, const Vec3* at = nullptr) {
    const eng::PlayRecord* r = rec.Find(preset);
    ASSERT_NE(r, nullptr) << preset << " did not play; played: " << rec.Played();
    if (!at) {
        EXPECT_EQ(r->spatialBlend, 0.0f) << preset;
        return;
    }
    EXPECT_EQ(r->spatialBlend, 1.0f) << preset;
    EXPECT_NEAR(glm::distance(r->position, *at), 0.0f, 1e-4f) << preset;
}

class ArenaEventSoundsTest : public CrowdCombatTest {
protected:
    void SetUp() override {
        CrowdCombatTest::SetUp();
        MakeArena();
        PlayerData().damage = 100;
        Player().rotY = 0;  // facing +z
        rec.Start(content::SoundScene::Arena);
    }
    void TearDown() override {
        CrowdCombatTest::TearDown();
        eng::Audio::UseNullDevice();
    }
    SoundRecord rec;
};

TEST_F(ArenaEventSoundsTest, KillsBlowsAndTheHerosFallEachSoundWhereTheyHappen) {
    const Vec3 enemyAt(0, 0, 2);
    PlaceEnemy(2, enemyAt, EntityState::Idle, 10, 1.0f);
    ASSERT_GE(em->ApplyDamageInArea(Vec3(0.0f), 2.5f), 1);
    ExpectPlayed(rec, "EnemyDeath", &enemyAt);

    // A blow that leaves her above the low mark hurts; the one that takes her under it warns.
    PlayerData().healthMax = 100;
    PlayerData().health = 90;
    PlayerData().armor = 0;
    PlaceEnemy(3, Vec3(0, 0, 1), EntityState::Idle, 10);
    ReadyToStrike(3);
    rec.Mark();
    Tick();
    const Vec3 playerAt = Player().position;
    ExpectPlayed(rec, "PlayerHurt", &playerAt);
    EXPECT_EQ(rec.Find("LowHealth"), nullptr) << rec.Played();

    PlayerData().health = 31;
    ReadyToStrike(3);
    rec.Mark();
    Tick();
    ASSERT_GT(PlayerData().health, 0.0f);
    ExpectPlayed(rec, "LowHealth");

    PlayerData().health = 1;
    ReadyToStrike(3);
    rec.Mark();
    Tick();
    ExpectPlayed(rec, "PlayerDeath");
    EXPECT_EQ(rec.Find("PlayerHurt"), nullptr) << "a fatal blow is her death, not a hurt";
}

TEST_F(ArenaEventSoundsTest, ALevelTheForgesLevelAndTheCraftedItemsRankEachSound) {
    auto* ability = eng::CreateGameObject("Ability")->AddComponent<AbilityManager>();
    ability->OnXpCollected(ability->xpToNextLevel);
    ExpectPlayed(rec, "LevelUp");

    // A craft that lifts the forge a level, once rolling a plain rank and once a high one.
    for (const auto& [rank, preset] :
         {std::pair{ItemRank::C, "ItemRank"}, {ItemRank::S, "ItemRankGreat"}}) {
        ForgeConfigSO config;
        config.xpPerCraft = 15;
        for (int32_t threshold : {10, 0}) {
            ForgeLevelData level;
            level.xpToNextLevel = threshold;
            level.weightF = level.weightE = level.weightD = level.weightC = 0;
            level.weightB = level.weightA = level.weightS = 0;
            (rank == ItemRank::C ? level.weightC : level.weightS) = 100;
            config.levels.push_back(level);
        }
        std::vector<ItemDefinitionSO> items = {TestItemDefs()[0]};
        AnvilManager* anvil;
        {
            eng::AwakeBatch batch;
            anvil = eng::CreateGameObject("Anvil")->AddComponent<AnvilManager>();
            anvil->forgeConfig = &config;
            anvil->itemDatabase = &items;
        }
        anvil->AppendCharges(1);
        rec.Mark();
        anvil->CraftRandomItem();
        ExpectPlayed(rec, "AnvilHit");
        ExpectPlayed(rec, "ForgeLevelUp");
        ExpectPlayed(rec, preset);
        eng::Destroy(anvil->gameObject());
        RunFrames(10);  // past the presets' throttle, on the real clock
    }
}

TEST_F(ArenaEventSoundsTest, EveryButtonTapTicks) {
    auto* button = eng::CreateGameObject("Button")->AddComponent<eng::Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    button->Click();
    EXPECT_EQ(clicks, 1);
    ExpectPlayed(rec, "UiTap");
    // A button that cannot be pressed makes no sound.
    button->interactable = false;
    rec.Mark();
    button->Click();
    EXPECT_EQ(rec.Find("UiTap"), nullptr) << rec.Played();
}

class SchoolEventSoundsTest : public CrimeTest {
protected:
    void SetUp() override {
        CrimeTest::SetUp();
        rec.Start(content::SoundScene::School);
    }
    void TearDown() override {
        CrimeTest::TearDown();
        eng::Audio::UseNullDevice();
    }
    SoundRecord rec;
};

TEST_F(SchoolEventSoundsTest, AStabAndTheBodyFallingSoundAtTheVictim) {
    const Vec3 at(2, 0, 3);
    Student(2, at, 0);
    em->KillEntity(2, Vec3(0, 0, 1));
    ExpectPlayed(rec, "KnifeStab", &at);
    ExpectPlayed(rec, "BodyFall", &at);
}

TEST_F(SchoolEventSoundsTest, DoorsTheAcidTheBellThePoliceAndTheEndCardEachSound) {
    struct Case {
        const char* preset;
        bool positional;
        std::function<void(eng::GameObject*)> act;  // done to a fresh object at `where`
    };
    const Vec3 where(4, 0, -2);
    const Case cases[] = {
        {"DoorSlide", true, [](eng::GameObject* o) { o->AddComponent<Door>()->Interact(); }},
        {"ClosetDoor", true, [](eng::GameObject* o) { o->AddComponent<ClosetDoor>()->Interact(); }},
        {"AcidHiss", true,
         [](eng::GameObject* o) {
             eng::test::LogCapture log;  // no hand to give the knife to, in this scene
             o->AddComponent<AcidDoor>()->Interact();
         }},
        {"SchoolBell", false,
         [](eng::GameObject* o) {
             o->AddComponent<SchoolSchedule>()->SetPeriod(SchoolPeriod::ClassTime);
         }},
        {"PoliceSiren", false,
         [](eng::GameObject* o) { o->AddComponent<PoliceManager>()->Trigger(); }},
        {"EndDefeat", false, [](eng::GameObject* o) { o->AddComponent<EndScreen>()->OnGameEnd(); }},
        {"EndVictory", false,
         [](eng::GameObject* o) {
             // The rival dead and the knife gone in the acid: the day is won.
             eng::test::LogCapture log;  // a hand without its rig, in this scene
             IK* hand = eng::CreateGameObject("Hand", &o->transform())->AddComponent<IK>();
             hand->isKnifeDestroyed = true;
             auto* end = o->AddComponent<EndScreen>();
             end->OnKill(true);
             end->OnGameEnd();
         }},
    };
    for (const Case& c : cases) {
        eng::GameObject* obj = eng::CreateGameObject(c.preset);
        obj->transform().SetPosition(where);
        rec.Mark();
        c.act(obj);
        ExpectPlayed(rec, c.preset, c.positional ? &where : nullptr);
        eng::Destroy(obj);
        RunFrames(10);  // past the presets' throttle, on the real clock
    }
}

TEST_F(SchoolEventSoundsTest, GrabbingABodyAndLettingItGoEachSoundAtTheHand) {
    Student(3, Vec3(0, 0, 1.0f), 0);
    em->KillEntity(3, Vec3(0.0f));
    ASSERT_TRUE(RunUntilBaked(bodies->listEntry(0).instance, 10.0f));
    eng::GameObject* player = eng::CreateGameObject("Player");
    content::BuildHumanoidSkeleton(player->transform());
    const Vec3 handAt(0.5f, 0, 0.2f);
    player->transform().SetPosition(handAt);
    IK* hand = player->AddComponent<IK>();

    rec.Mark();
    hand->OnDragToggle();
    ASSERT_NE(hand->grabbedRagdoll, nullptr);
    ExpectPlayed(rec, "BodyGrab", &handAt);
    EXPECT_EQ(rec.Find("BodyRelease"), nullptr) << rec.Played();

    rec.Mark();
    hand->OnDragToggle();
    ASSERT_EQ(hand->grabbedRagdoll, nullptr);
    ExpectPlayed(rec, "BodyRelease", &handAt);
    EXPECT_EQ(rec.Find("BodyGrab"), nullptr) << rec.Played();

    // Nothing in reach: a toggle grabs nothing and makes no sound.
    RunFrames(10);  // past the presets' throttle, on the real clock
    player->transform().SetPosition(Vec3(30, 0, 30));
    rec.Mark();
    hand->OnDragToggle();
    EXPECT_EQ(hand->grabbedRagdoll, nullptr);
    EXPECT_EQ(rec.Find("BodyGrab"), nullptr) << rec.Played();
}

TEST_F(SchoolEventSoundsTest, APanickingStudentCriesWhereSheStands) {
    const Vec3 at(-3, 0, 5);
    Student(4, at, 0);
    EntityManagerTestAccess::StartPanic(*em, 4);
    ExpectPlayed(rec, "StudentPanic", &at);
}

}  // namespace
}  // namespace game
