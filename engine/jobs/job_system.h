// job_system.h — a small worker pool for short jobs started late in a frame.
//
// A job is a plain record copied into a fixed ring (no allocation per job): `Execute()` for a
// single job, `Execute(int index)` for a parallel-for run in batches, each index exactly once.
// A job may wait on one earlier handle; Complete waits for a handle and helps with its batches
// meanwhile. Short ready jobs run inline on the calling thread, as does everything on the web
// (no threads) and with zero workers. Schedule and complete on the main thread; a job body
// touches only the data its record points at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace eng {

// Refers to one scheduled job; a default handle refers to nothing and counts as complete.
struct JobHandle {
    uint64_t id = 0;  // 0: none; otherwise the job's sequence number (1, 2, ...)

    bool IsCompleted() const;
    void Complete() const;  // waits until the job (and so everything it depended on) has run
};

class JobSystem {
public:
    static constexpr int MAX_WORKERS = 16;
    static constexpr int MAX_JOBS = 256;          // scheduled and not yet finished, at once
    static constexpr size_t MAX_JOB_BYTES = 96;   // size of one job record
    static constexpr int DEFAULT_WORKERS = -1;    // from the hardware's concurrency
    static constexpr int INLINE_MAX_LENGTH = 64;  // a ready parallel-for this short runs inline

    // (Re)starts the pool with `workers` threads (0: inline mode; negative: from the hardware).
    // Finishes every scheduled job first. The web build always runs inline.
    static void Init(int workers = DEFAULT_WORKERS);
    // Finishes every scheduled job and stops the workers; later jobs run inline until Init.
    static void Shutdown();
    static int WorkerCount();  // 0 in inline mode
    static bool IsInline() { return WorkerCount() == 0; }

    // One job after `dependsOn`.
    template <typename Job>
    static JobHandle Schedule(const Job& job, JobHandle dependsOn = {}) {
        CheckJobType<Job>();
        return Enqueue(&RunSingle<Job>, &job, sizeof(Job), 1, 1, dependsOn);
    }
    // `job.Execute(i)` for every i in 0..length-1, in batches of `batchSize`, after `dependsOn`.
    template <typename Job>
    static JobHandle ScheduleParallelFor(const Job& job, int length, int batchSize,
                                         JobHandle dependsOn = {}) {
        CheckJobType<Job>();
        return Enqueue(&RunBatch<Job>, &job, sizeof(Job), length, batchSize, dependsOn);
    }

private:
    using RunFn = void (*)(const void* job, int begin, int end);

    template <typename Job>
    static constexpr void CheckJobType() {
        static_assert(sizeof(Job) <= MAX_JOB_BYTES, "a job record must be small");
        static_assert(alignof(Job) <= alignof(std::max_align_t), "over-aligned job record");
        static_assert(std::is_trivially_copyable_v<Job> && std::is_trivially_destructible_v<Job>,
                      "a job is a plain record: copied into its slot, never destroyed");
    }
    template <typename Job>
    static void RunSingle(const void* data, int, int) {
        Job job = *std::launder(static_cast<const Job*>(data));
        job.Execute();
    }
    template <typename Job>
    static void RunBatch(const void* data, int begin, int end) {
        Job job = *std::launder(static_cast<const Job*>(data));
        for (int i = begin; i < end; ++i) job.Execute(i);
    }

    static JobHandle Enqueue(RunFn run, const void* job, size_t bytes, int length, int batchSize,
                             JobHandle dependsOn);
};

}  // namespace eng
