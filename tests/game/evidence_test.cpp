// evidence_test.cpp — evidence records and who notices them.
//
// A graph of four waypoints in a row with one-way edges 0→1, 1→2, 2→3 (and 1→0); a corpse
// record at waypoint 1; an entity standing at a waypoint, facing a way, at a distance. Depends
// on the crime fixture and the waypoint manager.
#include <gtest/gtest.h>

#include "crime_fixture.h"                     // Required for: CrimeTest
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager

namespace game {
namespace {

using eng::Vec3;

class EvidenceTest : public CrimeTest {
protected:
    void SetUp() override {
        CrimeTest::SetUp();
        graph = eng::CreateGameObject("Waypoints")->AddComponent<WaypointManager>();
        graph->nodes.resize(4);
        for (int k = 0; k < 4; ++k) graph->nodes[k].position = Vec3(4.0f * k, 0, 0);
        graph->nodes[0].nextPointIndices = {1};
        graph->nodes[1].nextPointIndices = {0, 2};
        graph->nodes[2].nextPointIndices = {3};
    }
    WaypointManager* graph = nullptr;
};

TEST_F(EvidenceTest, WhoNoticesACorpse) {
    struct Case {
        const char* name;
        int32_t waypoint;  // the entity's current waypoint
        Vec3 pos;          // where it stands
        float heading;     // 90 faces +x, toward the corpse
        int32_t creator;   // who made the record
        bool alarmed;
    };
    const Case cases[] = {
        {"same waypoint, facing it", 1, Vec3(2, 0, 0), 90, 0, true},
        {"neighbouring waypoint 0 (0 lists 1)", 0, Vec3(0, 0, 0), 90, 0, true},
        {"waypoint 2 lists only 3", 2, Vec3(8, 0, 0), -90, 0, false},
        {"two away", 3, Vec3(12, 0, 0), -90, 0, false},
        {"facing away", 1, Vec3(2, 0, 0), -90, 0, false},
        {"beside it (90 degrees)", 1, Vec3(2, 0, 0), 0, 0, false},
        {"9.9 m in front", 1, Vec3(4 - 9.9f, 0, 0), 90, 0, true},
        {"10 m in front", 1, Vec3(-6, 0, 0), 90, 0, false},
        {"its own evidence", 1, Vec3(2, 0, 0), 90, 5, false},
        {"no waypoint", -1, Vec3(2, 0, 0), 90, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const int32_t k =
            em->CreateEvidence(c.creator, EvidenceType::Corpse, Vec3(4, 0, 0), 1000, 0);
        ASSERT_EQ(k, 0);
        EXPECT_EQ(em->evidence(k).waypointIndex, 1);
        Student(5, c.pos, c.heading);
        em->GetColdPool()[5].currentWaypointIndex = c.waypoint;
        em->GetColdPool()[5].panicDesire = 0;
        em->CheckEvidenceForEntity(5);
        EXPECT_EQ(em->GetColdPool()[5].panicDesire, c.alarmed ? 1000 % 256 : 0);
        EXPECT_EQ(recorder->panic(), c.alarmed ? 1000 : 0);
    }
}

TEST_F(EvidenceTest, PoolFillsUpAndPositionsFollow) {
    for (int32_t k = 0; k < MAX_EVIDENCE; ++k)
        EXPECT_EQ(em->CreateEvidence(0, EvidenceType::Weapon, Vec3(0.0f), 10, 0), k);
    EXPECT_EQ(em->CreateEvidence(0, EvidenceType::Corpse, Vec3(0.0f), 10, 0), -1);
    em->UpdateEvidencePosition(3, Vec3(11, 0, 0));
    EXPECT_EQ(em->evidence(3).position, Vec3(11, 0, 0));
    EXPECT_EQ(em->evidence(3).waypointIndex, 3);
    eng::test::LogCapture log;
    em->UpdateEvidencePosition(64, Vec3(0.0f));  // out of range: refused, nothing written
    em->UpdateEvidencePosition(-1, Vec3(0.0f));
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "UpdateEvidencePosition"), 1);
}

}  // namespace
}  // namespace game
