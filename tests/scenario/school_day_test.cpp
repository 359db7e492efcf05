// The school day as it plays headless: students sit at their desks soon after a lesson starts,
// leave the classrooms in the break, and never stand on a doorway whose door is shut.
#include <gtest/gtest.h>

#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"               // Required for: RegisterLevels
#include "content/levels/school_level.h"  // Required for: SchoolLevel, SCHOOL_STUDENTS
#include "engine/physics/physics.h"       // Required for: Physics
#include "game/crowd/entity_manager.h"
#include "game/interaction/door.h"
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointNode, WaypointManager
#include "game/school/school_schedule.h"       // Required for: SchoolPeriod
#include "game_fixture.h"

namespace game {
namespace {

class SchoolDayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE));
        level = content::CurrentSchoolLevel();
        ASSERT_NE(level.crowd, nullptr);
        ASSERT_NE(level.schedule, nullptr);
    }

    // Students inside one of the three classrooms (north of the corridor, west of chemistry).
    int InClassrooms() const {
        int n = 0;
        const HotData* pool = level.crowd->GetPool();
        for (int i = 1; i <= content::SCHOOL_STUDENTS; ++i)
            if (IsAlive(pool[i].state) && pool[i].position.z > 0.2f && pool[i].position.x < 10) ++n;
        return n;
    }
    // Fails the test when a student stands on the waypoint of a shut door.
    void ExpectNobodyOnAShutDoor(int second) const {
        const WaypointManager* graph = WaypointManager::Instance();
        const HotData* pool = level.crowd->GetPool();
        for (const WaypointNode& node : graph->nodes) {
            if (!node.door || !node.door->isClosed) continue;
            for (int i = 1; i <= content::SCHOOL_STUDENTS; ++i) {
                if (!IsAlive(pool[i].state)) continue;
                const float dx = pool[i].position.x - node.position.x;
                const float dz = pool[i].position.z - node.position.z;
                ASSERT_GT(dx * dx + dz * dz, 0.25f)
                    << "student " << i << " on a shut door at " << second << " s";
            }
        }
    }
    // Runs whole seconds, checking the doorways every frame.
    void Run(int fromSecond, int toSecond) {
        for (int s = fromSecond; s < toSecond; ++s)
            for (int f = 0; f < 60; ++f) {
                RunFrames(1);
                ExpectNobodyOnAShutDoor(s);
                if (HasFatalFailure()) return;
            }
    }

    content::SchoolLevel level;
};

TEST_F(SchoolDayTest, LessonsFillTheDesksAndBreaksEmptyTheClassrooms) {
    const int pupils = std::min<int>(content::SCHOOL_STUDENTS,
                                     static_cast<int>(level.crowd->_deskPositions.size()));
    ASSERT_GE(level.crowd->_deskPositions.size(), 24u);
    ASSERT_LE(WaypointManager::Instance()->nodes.size(), static_cast<size_t>(WAYPOINTS_LIMIT));

    // The washroom and the canteen are shut early on: students must wait or go elsewhere.
    Run(0, 20);
    level.doors[4]->Interact();
    level.doors[5]->Interact();
    Run(20, 90);
    level.doors[4]->Interact();
    level.doors[5]->Interact();
    Run(90, 120);
    ASSERT_EQ(level.schedule->CurrentPeriod(), SchoolPeriod::ClassTime);

    Run(120, 180);
    const SchoolDayCounts inLesson = level.crowd->CountSchoolDay();
    EXPECT_GE(inLesson.atDesks * 10, pupils * 8) << inLesson.atDesks << " of " << pupils;

    // Chemistry is shut during the lesson (nobody studies there).
    level.doors[3]->Interact();
    Run(180, 300);
    ASSERT_EQ(level.schedule->CurrentPeriod(), SchoolPeriod::BreakTime);
    const int beforeBreak = InClassrooms();
    Run(300, 360);
    EXPECT_LT(InClassrooms() * 2, beforeBreak) << InClassrooms() << " still in class";
    const SchoolDayCounts inBreak = level.crowd->CountSchoolDay();
    EXPECT_EQ(inBreak.panicking + inBreak.left, 0);
}

}  // namespace
}  // namespace game
