// knife_strike_test.cpp — the knife's reach and who witnesses the kill, as one table.
//
// The player stands at the origin facing +z; a student stands where the case puts it and a
// second student watches from the case's place and heading, a wall between them or not.
#include <gtest/gtest.h>

#include "crime_fixture.h"  // Required for: CrimeTest
#include "engine/core/rotation.h"

namespace game {
namespace {

using eng::Vec3;

class KnifeStrikeTest : public CrimeTest {};

TEST_F(KnifeStrikeTest, ReachAndWitnesses) {
    const float c45 = std::cos(44.0f * eng::DEG2RAD), s45 = std::sin(44.0f * eng::DEG2RAD);
    const float c46 = std::cos(46.0f * eng::DEG2RAD), s46 = std::sin(46.0f * eng::DEG2RAD);
    struct Case {
        const char* name;
        Vec3 victim;
        Vec3 watcher;  // y < -50: no watcher
        float watcherHeading;
        bool wall;  // a wall halfway between the watcher and the victim
        bool killed;
        bool panics;
    };
    const Case cases[] = {
        {"1 m ahead", Vec3(0, 0, 1), Vec3(0, -99, 0), 0, false, true, false},
        {"1.01 m ahead survives", Vec3(0, 0, 1.01f), Vec3(0, -99, 0), 0, false, false, false},
        {"44 degrees off", Vec3(s45, 0, c45) * 0.9f, Vec3(0, -99, 0), 0, false, true, false},
        {"46 degrees off survives", Vec3(s46, 0, c46) * 0.9f, Vec3(0, -99, 0), 0, false, false,
         false},
        {"behind the player survives", Vec3(0, 0, -0.5f), Vec3(0, -99, 0), 0, false, false, false},
        {"watcher facing the kill", Vec3(0, 0, 1), Vec3(5, 0, 1), -90, false, true, true},
        {"watcher behind a wall", Vec3(0, 0, 1), Vec3(5, 0, 1), -90, true, true, false},
        {"watcher looking away", Vec3(0, 0, 1), Vec3(5, 0, 1), 90, false, true, false},
        {"watcher 61 degrees off", Vec3(0, 0, 1), Vec3(5, 0, 1), -90 + 61, false, true, false},
        {"watcher 59 degrees off", Vec3(0, 0, 1), Vec3(5, 0, 1), -90 + 59, false, true, true},
        {"watcher 14.9 m away", Vec3(0, 0, 1), Vec3(14.9f, 0, 1), -90, false, true, true},
        {"watcher 15.1 m away", Vec3(0, 0, 1), Vec3(15.1f, 0, 1), -90, false, true, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        SCOPED_TRACE(c.name);
        if (c.wall) {
            eng::GameObject* wall = eng::CreateGameObject("wall");
            wall->layer = layers.wall;
            wall->transform().SetPosition((c.watcher + c.victim) * 0.5f);
            wall->AddComponent<eng::BoxCollider>(Vec3(0.2f, 4, 4));
        }
        Student(3, c.victim, 0);
        const bool watched = c.watcher.y > -50;
        if (watched) Student(4, c.watcher, c.watcherHeading);
        em->OnMeleeStrike();
        EXPECT_EQ(em->GetPool()[3].state == EntityState::Inactive, c.killed);
        EXPECT_EQ(recorder->kills(), c.killed ? 1 : 0);
        EXPECT_EQ(bodies->listCount(), c.killed ? 1 : 0);
        if (!watched) continue;
        EXPECT_EQ(em->GetColdPool()[4].panicDesire, c.panics ? 100 : 0);
        EXPECT_EQ(recorder->panic(), c.panics ? 100 : 0);
        EXPECT_TRUE(IsAlive(em->GetPool()[4].state));  // a witness is never the victim
    }
}

TEST_F(KnifeStrikeTest, NearestInReachDiesAndTheRivalCountsApart) {
    Student(6, Vec3(0, 0, 0.8f), 0);
    Student(5, Vec3(0.1f, 0, 0.5f), 0);
    em->rivalId = 5;
    em->OnMeleeStrike();
    EXPECT_EQ(em->GetPool()[5].state, EntityState::Inactive);
    EXPECT_TRUE(IsAlive(em->GetPool()[6].state));
    EXPECT_EQ(recorder->rivalKilled(), 1);
    // The one who stood behind the victim and faced away saw nothing; a kill of a free or
    // dead slot does nothing.
    EXPECT_EQ(em->GetColdPool()[6].panicDesire, 0);
    em->KillEntity(5, Vec3(0.0f));
    em->KillEntity(0, Vec3(0.0f));
    EXPECT_EQ(recorder->kills(), 1);
}

}  // namespace
}  // namespace game
