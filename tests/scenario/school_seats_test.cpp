// Seats in the school: students at desks sit facing the board through a lesson and stand up to
// leave when it ends; which point markers are seats.
#include <gtest/gtest.h>

#include <cmath>

#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"               // Required for: RegisterLevels
#include "content/levels/school_level.h"  // Required for: SchoolLevel, SCHOOL_STUDENTS
#include "engine/core/rotation.h"
#include "engine/physics/physics.h"  // Required for: Physics
#include "game/crowd/entity_manager.h"
#include "game/navigation/poi_kind.h"          // Required for: PoiKind, IsSeatName
#include "game/navigation/waypoint_manager.h"  // Required for: PointOfInterest, WaypointNode
#include "game/school/school_schedule.h"       // Required for: SchoolPeriod
#include "game_fixture.h"

namespace game {
namespace {

// The classrooms' boards: their middles on the north walls, facing south.
constexpr float BOARD_X[3] = {-15, -5, 5};
constexpr float BOARD_Z = 9.8f;

class SchoolSeatsTest : public GameTest {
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
    // The slot standing on `p`, or -1.
    int StudentOn(Vec3 p) const {
        const HotData* pool = level.crowd->GetPool();
        for (int i = 1; i <= content::SCHOOL_STUDENTS; ++i) {
            const float dx = pool[i].position.x - p.x, dz = pool[i].position.z - p.z;
            if (IsAlive(pool[i].state) && dx * dx + dz * dz < 0.01f) return i;
        }
        return -1;
    }
    const StateAnimationData& Seated(const HotData& h) const {
        return level.crowd->entityConfigs[h.typeId].seatedAnimation;
    }

    content::SchoolLevel level;
};

TEST_F(SchoolSeatsTest, InALessonEveryStudentAtADeskSitsFacingTheBoardAndStandsUpAfter) {
    level.schedule->SetPeriod(SchoolPeriod::ClassTime);
    for (int s = 0; s < 90 && level.crowd->CountSchoolDay().atDesks < 26; ++s) RunFrames(60);
    ASSERT_GE(level.crowd->CountSchoolDay().atDesks, 26);
    RunFrames(30);  // the last arrivals settle

    const HotData* pool = level.crowd->GetPool();
    int seated = 0;
    for (const WaypointNode& node : WaypointManager::Instance()->nodes) {
        for (const PointOfInterest& poi : node.pointsOfInterest) {
            if (poi.kind != PoiKind::Study || !poi.isOccupied) continue;
            const int i = StudentOn(poi.position);
            if (i < 0) continue;  // claimed, still on the way
            const HotData& h = pool[i];
            ASSERT_FALSE(Seated(h).sourceClip.empty()) << "student " << i;
            EXPECT_EQ(h.state, EntityState::Idle) << "student " << i;
            EXPECT_EQ(h.atlasOffset, Seated(h).atlasOffset) << "student " << i << " stands";
            EXPECT_EQ(h.animLength, Seated(h).animLength) << "student " << i;
            // The board of her room lies ahead, its face within 15° of her heading.
            int room = 0;
            while (room < 2 && std::abs(h.position.x - BOARD_X[room]) > 5) ++room;
            const float toBoard = eng::HeadingOf(0, BOARD_Z - h.position.z);
            EXPECT_LE(std::abs(eng::DeltaAngle(h.rotY, toBoard)), 15.0f)
                << "student " << i << " at " << h.position.x << ", " << h.position.z << " faces "
                << h.rotY;
            EXPECT_LT(std::abs(h.position.x - BOARD_X[room]), 5.0f);
            ++seated;
        }
    }
    EXPECT_GE(seated, 26);

    // The bell: whoever walks off has her walk back, not the seat's pose.
    level.schedule->SetPeriod(SchoolPeriod::BreakTime);
    RunFrames(180);
    int walking = 0;
    for (int i = 1; i <= content::SCHOOL_STUDENTS; ++i) {
        const HotData& h = pool[i];
        if (h.state != EntityState::Walk) continue;
        ++walking;
        EXPECT_NE(h.atlasOffset, Seated(h).atlasOffset) << "student " << i << " walks seated";
    }
    EXPECT_GT(walking, 10);
}

TEST(SchoolSeatNames, ChairsAndBenchesAreSeatsTheRestIsStoodAt) {
    const struct {
        const char* name;
        bool seat;
    } cases[] = {{"Desk", true},    {"Bench", true},   {"Table", true}, {"Table Lab", false},
                 {"Locker", false}, {"Window", false}, {"Sink", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsSeatName(c.name), c.seat) << '"' << c.name << '"';
}

}  // namespace
}  // namespace game
