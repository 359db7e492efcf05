// crime_fixture.h — a school-day crime scene in miniature for the knife, body and closet tests.
//
//   CrimeTest      GameTest with a crowd owner (students of type 2 whose walk is the enemy's
//                  walk clip), a ragdoll manager pooling student bodies (one up front) and a
//                  floor; Student(slot, pos, heading) puts a walking student there.
//   recorder       the end screen, which counts what the knife reports.
#pragma once

#include "content/characters/character_looks.h"   // Required for: StudentLook
#include "content/characters/clip_library.h"      // Required for: FindClip
#include "content/characters/ragdoll_template.h"  // Required for: RagdollTemplateOf
#include "engine/physics/collider.h"              // Required for: BoxCollider
#include "game/interaction/ragdoll_instance.h"    // Required for: RagdollInstance
#include "game/interaction/ragdoll_manager.h"     // Required for: RagdollManager
#include "game/school/end_screen.h"               // Required for: EndScreen
#include "game_fixture.h"                         // Required for: GameTest

namespace game {

class CrimeTest : public GameTest {
protected:
    static constexpr uint8_t STUDENT = 2;

    void SetUp() override {
        GameTest::SetUp();
        eng::AwakeBatch batch;
        recorder = eng::CreateGameObject("EndScreen")->AddComponent<EndScreen>();
        em = MakeEntityManager([](EntityManager& m) {
            for (StateAnimationData& a : m.entityConfigs[STUDENT].stateAnimations)
                if (a.state == EntityState::Walk) a.sourceClip = "enemy_walk";
        });
        bodies = eng::CreateGameObject("Ragdolls")->AddComponent<RagdollManager>();
        bodies->configs.push_back({STUDENT, content::RagdollTemplateOf(content::StudentLook()), 1});
        bodies->findClip = content::FindClip;
        eng::GameObject* floor = eng::CreateGameObject("floor");
        floor->transform().SetPosition(Vec3(0, -0.5f, 0));
        floor->AddComponent<eng::BoxCollider>(Vec3(60, 1, 60));
    }
    void TearDown() override { GameTest::TearDown(); }

    void Student(int32_t slot, Vec3 pos, float heading) {
        em->SpawnEntity(slot, STUDENT, 1, pos, EntityState::Walk);
        em->GetPool()[slot].rotY = heading;
    }
    // Frames until `r` is baked, at most `seconds` of them; false if it never was.
    bool RunUntilBaked(const RagdollInstance* r, float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            RunFrames(1);
            if (r->IsBaked()) return true;
        }
        return false;
    }

    EndScreen* recorder = nullptr;  // the day's end screen
    EntityManager* em = nullptr;
    RagdollManager* bodies = nullptr;
};

}  // namespace game
