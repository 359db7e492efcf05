// job_system.h — a small worker pool for short jobs started late in a frame.
//
// A job is a plain record copied into a fixed ring of job slots (no allocation per scheduled
// job): a single job has `void Execute()`, a parallel-for job `void Execute(int index)` and is
// run over 0..length-1 in batches that the workers (and a completing thread) claim one at a
// time, so each index is executed exactly once. A job may depend on one earlier handle and only
// starts when that one has finished; Complete waits for a handle, running ready batches itself
// meanwhile. A job whose dependency has finished runs inline, when it is scheduled, on the
// calling thread if it is one batch (nothing could run beside it) or at most INLINE_MAX_LENGTH
// indices (handing it over would cost more than the work); its handle is then complete. A job
// behind an unfinished one waits in the ring and is run by whichever thread finishes that one,
// so a chain of small jobs stays on one worker. Scheduling a ready job wakes one sleeping
// worker, and a worker that claims a batch of a wide job wakes one more while batches remain:
// no wake-up is ever broadcast. On the web (built without threads) and with zero workers every
// job runs inline, when it is scheduled, on the calling thread. Scheduling and completing happen on
// the main thread; job bodies may run on any thread and must only touch the data their record
// points at. The pool starts on first use with workers sized from the hardware (at least one) and
// stops at exit, after finishing what was scheduled. Depends on nothing but the standard library.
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
