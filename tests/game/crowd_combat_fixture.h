// crowd_combat_fixture.h — an arena crowd for the decision-tick and sword-strike tests.
//
//   CrowdCombatTest     GameTest with low quality off, doubles standing in for the arena and the
//                       input, and
//                       MakeArena(): a match bridge, a main camera and a crowd owner whose player
//                       stands at the origin facing +z.
//   PlaceEnemy(...)     an ordinary enemy with exact statistics (whatever the elite roll was).
//   EquipForge(...)     a forge whose one equipped item carries the given stat lines.
//   StateYielding(...)  a generator state whose next three raw outputs are the given words, and
//                       the words that make Value, Range and IntInclusive return a chosen result;
//                       a test that needs one exact draw sets such a state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"               // Required for: Random, State
#include "engine/scene/game_object.h"         // Required for: GameObject, CreateGameObject
#include "forge_test_support.h"               // Required for: MakeItem, SwordDef
#include "game/bridge/telegram_bridge.h"      // Required for: TelegramBridge
#include "game/hud/damage_numbers_manager.h"  // Required for: DamageNumbersManager
#include "game/hud/settings.h"                // Required for: Settings
#include "game_fixture.h"                     // Required for: EntityManagerTestAccess, GameTest
#include "manager_doubles.h"                  // Required for: StandIn

namespace game {

struct ArenaLinkSpy : StandIn<ArenaManager> {
    std::vector<int32_t> destroyed;  // slots reported free, in order
    int bossChanges = 0;             // state changes of slot 1
    void OnBoss_1_ChangedAnimation() override { ++bossChanges; }
    void OnEntityDestroyed(int32_t slot) override { destroyed.push_back(slot); }
};

struct AttackCancelSpy : StandIn<InputManager> {
    int calls = 0;
    void CancelAttack() override { ++calls; }
};

// xoshiro128**'s output depends on the state's second word only: out = rotl(s1 * 5, 7) * 9.
inline uint32_t WordYielding(uint32_t out) {
    const uint32_t x = out * 0x38E38E39u;  // times the inverse of 9 modulo 2^32
    const uint32_t y = (x >> 7) | (x << 25);
    return y * 0xCCCCCCCDu;  // times the inverse of 5
}

// A state whose next three raw outputs are u1, u2, u3. The generator's step is linear in the
// state words, so the first word is fixed at 0 and the other three are solved in turn.
inline eng::Random::State StateYielding(uint32_t u1, uint32_t u2 = 0, uint32_t u3 = 0) {
    const uint32_t a0 = 0;
    const uint32_t a1 = WordYielding(u1);
    const uint32_t b1 = WordYielding(u2);  // second word after one step: a1 ^ a2 ^ a0
    const uint32_t a2 = a1 ^ b1 ^ a0;
    const uint32_t c1 =
        WordYielding(u3);  // after two steps: b1 ^ (a2 ^ a0 ^ a1 << 9) ^ (a0 ^ a3 ^ a1)
    const uint32_t a3 = c1 ^ b1 ^ a2 ^ a0 ^ (a1 << 9) ^ a0 ^ a1;
    return eng::Random::State{{a0, a1, a2, a3}};
}

constexpr uint32_t VALUE_ZERO = 0;           // Random::Value() == 0
constexpr uint32_t VALUE_ONE = 0xFFFFFFFFu;  // Random::Value() == 1

// The raw output that makes Random::Range(a, b) return exactly `target`, found by trying the
// 24-bit steps near where it should be; 0 with a test failure when there is none.
inline uint32_t WordForRange(float a, float b, float target) {
    const double span = static_cast<double>(b) - a;
    const double guess = span != 0 ? (static_cast<double>(target) - a) / span : 0.0;
    const int64_t k0 = static_cast<int64_t>(std::clamp(guess, 0.0, 1.0) * 16777215.0);
    for (int64_t dk = 0; dk <= 4096; ++dk) {
        for (const int64_t k : {k0 - dk, k0 + dk}) {
            if (k < 0 || k > 16777215) continue;
            const uint32_t word = static_cast<uint32_t>(k) << 8;
            eng::Random::SetState(StateYielding(word));
            if (eng::Random::Range(a, b) == target) return word;
        }
    }
    ADD_FAILURE() << "no draw of Range(" << a << ", " << b << ") gives " << target;
    return 0;
}

// The raw output that makes Random::IntInclusive(lo, hi) return `value` at the first try.
inline uint32_t WordForInt(int32_t lo, int32_t hi, int32_t value) {
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    const uint64_t base = (static_cast<uint64_t>(value - lo) << 32) / span;
    for (uint64_t word = base; word < base + 4 * span; ++word) {
        eng::Random::SetState(StateYielding(static_cast<uint32_t>(word), 0x12345678u));
        if (eng::Random::IntInclusive(lo, hi) == value && eng::Random::NextU32() == 0x12345678u)
            return static_cast<uint32_t>(word);
    }
    ADD_FAILURE() << "no single draw of IntInclusive(" << lo << ", " << hi << ") gives " << value;
    return 0;
}

class CrowdCombatTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Settings::ResetForTests();
    }
    void TearDown() override {
        GameTest::TearDown();
        Settings::ResetForTests();
    }

    // The bridge and the camera wake first, so the crowd owner finds both when it wakes.
    EntityManager* MakeArena(bool withCamera = true, Vec3 cameraPos = Vec3(0.0f)) {
        {
            eng::AwakeBatch batch;
            bridge = eng::CreateGameObject("TelegramBridge")->AddComponent<TelegramBridge>();
            if (withCamera) {
                eng::GameObject* cam = eng::CreateGameObject("Main Camera");
                cam->tag = "MainCamera";
                cam->transform().SetPosition(cameraPos);
            }
        }
        em = MakeEntityManager();
        return em;
    }

    // A damage-number pool wired into the crowd owner.
    DamageNumbersManager* WireNumbers() {
        numbers = eng::CreateGameObject("DamageNumbers")->AddComponent<DamageNumbersManager>();
        em->DamageNumbersManager = numbers;
        return numbers;
    }

    // An ordinary enemy of type 1 with exact statistics, in `state`.
    HotData& PlaceEnemy(int32_t i, Vec3 pos, EntityState state = EntityState::Idle,
                        int32_t damage = 10, float health = 1000.0f, int32_t armor = 0) {
        em->SpawnEntity(i, 1, 1, pos, state);
        EntityData& d = em->GetDataPool()[i];
        d.enemyType = i == 1 ? 10 : 1;
        d.damage = damage;
        d.health = d.healthMax = health;
        d.armor = armor;
        d.baseExp = 55;
        d.baseGold = 1;
        HotData& h = em->GetPool()[i];
        h.attackCooldown = 0;  // a slot spawned into again keeps its old cooldown
        h.pushVelocity = Vec3(0.0f);
        h.rotY = 0;
        return h;
    }

    // An enemy within reach, mid-swing and off cooldown: the next tick lands its blow.
    HotData& ReadyToStrike(int32_t i) {
        HotData& h = em->GetPool()[i];
        em->SetState(i, EntityState::Attack);
        h.animTime = 0.5f;  // of 0.8 s: past mid-swing
        h.attackCooldown = 0;
        return h;
    }

    void Tick() { EntityManagerTestAccess::DecisionTick(*em); }

    // A forge with one weapon carrying `lines` and the main values given.
    AnvilManager* EquipForge(std::vector<ItemAffix> lines, int32_t attack = 0, int32_t health = 0,
                             int32_t defense = 0) {
        eng::AwakeBatch batch;
        forge = eng::CreateGameObject("Forge")->AddComponent<AnvilManager>();
        UISlotView* slot = eng::CreateGameObject("WeaponSlot")->AddComponent<UISlotView>();
        slot->slotType = EquipSlotType::Weapon;
        forge->slots.push_back(slot);
        slot->SetItem(MakeItem(SwordDef(), ItemRank::F, attack, health, defense, std::move(lines)));
        forge->RecalculateTotalStats();
        return forge;
    }

    EntityData& PlayerData() { return em->GetDataPool()[0]; }
    HotData& Player() { return em->GetPool()[0]; }

    ArenaLinkSpy arena;
    AttackCancelSpy cancel;
    EntityManager* em = nullptr;
    TelegramBridge* bridge = nullptr;
    AnvilManager* forge = nullptr;
    DamageNumbersManager* numbers = nullptr;
};

}  // namespace game
