// jobs_test.cpp — the worker pool: dependencies order the work, parallel-for runs every index
// once, handles complete once and stay complete, a full ring still finishes, inline mode runs at
// scheduling time, persistent arrays and the buffered transform writes.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/jobs/job_system.h"        // Required for: JobHandle, JobSystem, MAX_JOBS
#include "engine/jobs/persistent_array.h"  // Required for: JobSpan, PersistentArray
#include "engine/jobs/transform_access.h"  // Required for: TransformWriter, TransformAccessArray
#include "engine/scene/game_object.h"      // Required for: GameObject, CreateGameObject
#include "engine_fixture.h"                // Required for: EngineTest

namespace eng {
namespace {

struct FillJob {
    JobSpan<int> out;
    void Execute(int i) { out[i] = i; }
};
struct DoubleJob {
    JobSpan<const int> in;
    JobSpan<int> out;
    void Execute(int i) { out[i] = 2 * in[i]; }
};
struct CountJob {
    JobSpan<int> counts;
    void Execute(int i) { ++counts[i]; }
};
struct StepJob {  // one link of a chain: value = value * 3 + k
    uint32_t* value;
    uint32_t k;
    void Execute() { *value = *value * 3 + k; }
};
struct ThreadIdJob {
    std::thread::id* where;
    void Execute() { *where = std::this_thread::get_id(); }
};

class JobsTest : public ::testing::Test {
protected:
    void SetUp() override { JobSystem::Init(3); }
    void TearDown() override { JobSystem::Init(); }  // back to the default pool
};

TEST_F(JobsTest, ADependentJobSeesEveryIndexOfItsDependency) {
    constexpr int N = 20000;
    for (int round = 0; round < 5; ++round) {
        PersistentArray<int> a(N), b(N);
        const JobHandle fill = JobSystem::ScheduleParallelFor(FillJob{a.Span()}, N, 64);
        const JobHandle twice =
            JobSystem::ScheduleParallelFor(DoubleJob{{a.data(), N}, b.Span()}, N, 64, fill);
        twice.Complete();
        EXPECT_TRUE(fill.IsCompleted()) << "a job finishes after what it depends on";
        int wrong = 0;
        for (int i = 0; i < N; ++i) wrong += b[i] == 2 * i ? 0 : 1;
        EXPECT_EQ(wrong, 0) << "round " << round;
    }
}

TEST_F(JobsTest, AChainOfSingleJobsRunsInItsOrder) {
    uint32_t value = 1;
    JobHandle h;
    uint32_t expected = 1;
    for (int k = 0; k < 40; ++k) {  // not commutative: any reordering changes the result
        h = JobSystem::Schedule(StepJob{&value, static_cast<uint32_t>(k % 5)}, h);
        expected = expected * 3 + static_cast<uint32_t>(k % 5);
    }
    h.Complete();
    EXPECT_EQ(value, expected);
}

TEST_F(JobsTest, ParallelForRunsEveryIndexExactlyOnce) {
    struct Case {
        int length, batch;
    };
    const Case cases[] = {{0, 64},   {1, 64},      {63, 64},  {64, 64}, {65, 64},
                          {1000, 7}, {1000, 1000}, {5000, 1}, {10, 0}};
    for (const Case& c : cases) {
        std::vector<int> counts(static_cast<size_t>(c.length) + 1, 0);
        JobSystem::ScheduleParallelFor(CountJob{{counts.data(), c.length}}, c.length, c.batch)
            .Complete();
        int once = 0;
        for (int i = 0; i < c.length; ++i) once += counts[static_cast<size_t>(i)] == 1 ? 1 : 0;
        EXPECT_EQ(once, c.length) << c.length << " in batches of " << c.batch;
        EXPECT_EQ(counts[static_cast<size_t>(c.length)], 0) << "nothing past the range";
    }
}

TEST_F(JobsTest, CompletingAFinishedHandleAgainReturnsAtOnce) {
    uint32_t value = 0;
    const JobHandle h = JobSystem::Schedule(StepJob{&value, 4});
    h.Complete();
    EXPECT_TRUE(h.IsCompleted());
    h.Complete();
    h.Complete();
    EXPECT_EQ(value, 4u) << "the job ran once";
    EXPECT_TRUE(JobHandle{}.IsCompleted());
    JobHandle{}.Complete();
    // A job after a long-finished one starts at once.
    JobSystem::Schedule(StepJob{&value, 1}, h).Complete();
    EXPECT_EQ(value, 13u);
}

TEST_F(JobsTest, MoreJobsThanTheRingHoldsStillAllRun) {
    uint32_t value = 0;
    JobHandle h;
    const int n = 3 * JobSystem::MAX_JOBS + 5;
    for (int k = 0; k < n; ++k) h = JobSystem::Schedule(StepJob{&value, 1}, h);
    // Independent wide jobs in between, never completed by hand.
    std::vector<int> counts(512, 0);
    JobSystem::ScheduleParallelFor(CountJob{{counts.data(), 512}}, 512, 8);
    h.Complete();
    JobSystem::Init(3);  // finishes everything scheduled
    uint32_t expected = 0;
    for (int k = 0; k < n; ++k) expected = expected * 3 + 1;
    EXPECT_EQ(value, expected);
    for (int c : counts) ASSERT_EQ(c, 1);
}

struct ThreadIdsJob {  // records which thread ran each index
    std::thread::id* where;
    void Execute(int i) { where[i] = std::this_thread::get_id(); }
};

TEST_F(JobsTest, WorkersRunWideJobsWithoutTheMainThreadHelping) {
    ASSERT_EQ(JobSystem::WorkerCount(), 3);
    constexpr int N = 8 * JobSystem::INLINE_MAX_LENGTH;
    std::vector<std::thread::id> where(N);
    const JobHandle h = JobSystem::ScheduleParallelFor(ThreadIdsJob{where.data()}, N, 16);
    // Polling does not run jobs; only the workers can finish this one.
    for (int i = 0; i < 2000000 && !h.IsCompleted(); ++i) std::this_thread::yield();
    ASSERT_TRUE(h.IsCompleted());
    h.Complete();
    int onMain = 0;
    for (const std::thread::id& t : where) onMain += t == std::this_thread::get_id() ? 1 : 0;
    EXPECT_EQ(onMain, 0);
}

TEST_F(JobsTest, SmallReadyJobsRunWhenScheduledAndTheirChainBehindAWideJobOnWorkers) {
    // One batch, or a short range, with nothing unfinished before it: run on the spot.
    std::thread::id single, shortRange[JobSystem::INLINE_MAX_LENGTH];
    const JobHandle a = JobSystem::Schedule(ThreadIdJob{&single});
    const JobHandle b = JobSystem::ScheduleParallelFor(ThreadIdsJob{shortRange},
                                                       JobSystem::INLINE_MAX_LENGTH, 4, a);
    EXPECT_TRUE(a.IsCompleted());
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_EQ(single, std::this_thread::get_id());
    for (const std::thread::id& t : shortRange) ASSERT_EQ(t, std::this_thread::get_id());

    // Behind a wide job still running, a chain of single jobs waits for it and is then run by
    // the workers, in order, while the main thread only polls.
    constexpr int N = 64 * JobSystem::INLINE_MAX_LENGTH;
    std::vector<int> counts(N, 0);
    JobHandle h = JobSystem::ScheduleParallelFor(CountJob{{counts.data(), N}}, N, 1);
    uint32_t value = 1, expected = 1;
    std::thread::id last;
    for (int k = 0; k < 12; ++k) {
        h = JobSystem::Schedule(StepJob{&value, static_cast<uint32_t>(k % 4)}, h);
        expected = expected * 3 + static_cast<uint32_t>(k % 4);
    }
    h = JobSystem::Schedule(ThreadIdJob{&last}, h);
    for (int i = 0; i < 2000000 && !h.IsCompleted(); ++i) std::this_thread::yield();
    ASSERT_TRUE(h.IsCompleted()) << "a chain behind a finished job is never left unclaimed";
    h.Complete();
    EXPECT_EQ(value, expected);
    EXPECT_NE(last, std::this_thread::get_id());
    for (int c : counts) ASSERT_EQ(c, 1);
}

TEST_F(JobsTest, InlineModeRunsEachJobWhenItIsScheduled) {
    JobSystem::Init(0);
    EXPECT_TRUE(JobSystem::IsInline());
    std::thread::id where;
    const JobHandle h = JobSystem::Schedule(ThreadIdJob{&where});
    EXPECT_TRUE(h.IsCompleted());
    EXPECT_EQ(where, std::this_thread::get_id());
    std::vector<int> counts(100, 0);
    JobSystem::ScheduleParallelFor(CountJob{{counts.data(), 100}}, 100, 64, h);
    for (int c : counts) ASSERT_EQ(c, 1) << "done before Complete";

    // After a shutdown jobs run inline too, until the pool is started again.
    JobSystem::Init(2);
    JobSystem::Shutdown();
    EXPECT_EQ(JobSystem::WorkerCount(), 0);
    uint32_t value = 2;
    JobSystem::Schedule(StepJob{&value, 1});
    EXPECT_EQ(value, 7u);
}

TEST(PersistentArrayTest, AllocatesClearedAndReleasesOnDispose) {
    PersistentArray<float> a;
    EXPECT_FALSE(a.IsCreated());
    a.Allocate(5);
    ASSERT_TRUE(a.IsCreated());
    ASSERT_EQ(a.Length(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], 0.0f);
    a[4] = 3.0f;
    a.Allocate(2);  // replaces, cleared again
    EXPECT_EQ(a.Length(), 2);
    EXPECT_EQ(a[1], 0.0f);
    a.Dispose();
    EXPECT_FALSE(a.IsCreated());
    EXPECT_EQ(a.Length(), 0);
    a.Dispose();  // twice is fine
    PersistentArray<float> empty(0);
    EXPECT_TRUE(empty.IsCreated());
    EXPECT_EQ(empty.Length(), 0);
}

struct WriteJob {
    TransformWriter writer;
    void Execute(int i) { writer.SetPosition(i, Vec3(static_cast<float>(i), 2, 0)); }
};

class TransformAccessTest : public test::EngineTest {};

TEST_F(TransformAccessTest, JobsWriteThePendingPositionsAndTheMainThreadAppliesThem) {
    GameObject* root = CreateGameObject("root");
    root->transform().SetPosition(Vec3(10, 0, 0));
    GameObject* a = CreateGameObject("a", &root->transform());
    GameObject* b = CreateGameObject("b", &a->transform());
    b->transform().SetLocalPosition(Vec3(0, -1, 0));
    Transform* bones[] = {&root->transform(), &a->transform(), &b->transform()};
    TransformAccessArray access;
    access.Allocate(bones, 3);
    ASSERT_EQ(access.length(), 3);

    JobSystem::Init(2);
    JobSystem::ScheduleParallelFor(WriteJob{access.Writer()}, access.length(), 1).Complete();
    EXPECT_EQ(root->transform().position(), Vec3(10, 0, 0)) << "jobs never touch transforms";
    EXPECT_EQ(access.PendingPosition(2), Vec3(2, 2, 0));

    access.ApplyPositions(1);  // the first entry is left where it is
    EXPECT_EQ(root->transform().position(), Vec3(10, 0, 0));
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 0));
    EXPECT_EQ(b->transform().position(), Vec3(2, 2, 0)) << "children after their parents";
    access.Dispose();
    EXPECT_FALSE(access.IsCreated());
    JobSystem::Init();
}

}  // namespace
}  // namespace eng
