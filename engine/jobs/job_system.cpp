#include "engine/jobs/job_system.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

// The web build has no threads: every job runs inline there.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define MF_JOBS_THREADS 0
#else
#define MF_JOBS_THREADS 1
#include <thread>
#endif

namespace eng {

namespace {

using RunFn = void (*)(const void*, int, int);

// One scheduled job. Written by the scheduling thread under the lock before any worker can see
// it; the record's bytes are then only read until the job is done and its slot reused.
struct JobSlot {
    RunFn run = nullptr;
    alignas(std::max_align_t) unsigned char data[JobSystem::MAX_JOB_BYTES] = {};
    uint64_t id = 0;          // sequence number of the job in this slot
    uint64_t dependency = 0;  // id of the job that must finish first (0: none)
    int length = 0;           // indices 0..length-1
    int batchSize = 1;        // indices per claimed batch
    int batchCount = 0;       // ceil(length / batchSize), at least 1
    int nextBatch = 0;        // batches claimed so far
    int pendingBatches = 0;   // batches not yet finished
    bool done = false;        // every batch has run
};

struct Claim {
    JobSlot* slot = nullptr;
    int begin = 0;
    int end = 0;
};

enum class PoolMode : uint8_t { NotStarted, Threads, Inline };

// The pool lives in a function-local static; at exit its destructor finishes the scheduled work
// and joins the workers. Calls after that run inline and never touch it again.
std::atomic<bool> g_poolGone{false};

struct Pool {
    std::mutex mutex;                    // guards everything below
    std::condition_variable work;        // workers: a batch became ready, or stop
    std::condition_variable finished;    // completing threads: a job finished
    JobSlot slots[JobSystem::MAX_JOBS];  // ring, indexed by id % MAX_JOBS
    uint64_t nextId = 1;                 // id of the next scheduled job
    uint64_t oldest = 1;                 // every id below this has finished
    PoolMode mode = PoolMode::NotStarted;
    bool stopping = false;  // workers leave when nothing is left to claim
    int workerCount = 0;
    int idleWorkers = 0;     // workers asleep on `work`
    int waitingThreads = 0;  // threads asleep on `finished`
#if MF_JOBS_THREADS
    std::thread threads[JobSystem::MAX_WORKERS];
#endif

    ~Pool() {
        Stop();
        g_poolGone.store(true);
    }

    JobSlot& SlotOf(uint64_t id) {
        return slots[id % JobSystem::MAX_JOBS];
    }

    // Under the lock.
    bool IsDone(uint64_t id) {
        if (id == 0 || id < oldest) return true;
        const JobSlot& s = SlotOf(id);
        return s.id == id && s.done;
    }

    // Under the lock: wakes one sleeping worker, if any. Every wake-up is for one ready batch,
    // so a tiny job never rouses the whole pool.
    void WakeOneWorker() {
        if (idleWorkers > 0) work.notify_one();
    }

    // Under the lock: the oldest ready batch, if any. A worker that leaves batches of its job
    // unclaimed wakes one more worker for them, so a wide job spreads one wake-up at a time.
    bool TryClaim(Claim& out, bool byWorker) {
        for (uint64_t id = oldest; id < nextId; ++id) {
            JobSlot& s = SlotOf(id);
            if (s.done || s.nextBatch >= s.batchCount || !IsDone(s.dependency)) continue;
            const int b = s.nextBatch++;
            out.slot = &s;
            out.begin = b * s.batchSize;
            out.end = std::min(s.length, out.begin + s.batchSize);
            if (byWorker && s.nextBatch < s.batchCount) WakeOneWorker();
            return true;
        }
        return false;
    }

    // Under the lock: whether a job waits on `id` (it has just become ready to run).
    bool HasDependent(uint64_t id) {
        for (uint64_t k = oldest; k < nextId; ++k)
            if (SlotOf(k).dependency == id && !SlotOf(k).done) return true;
        return false;
    }

    // Runs a claimed batch without the lock, then marks it finished. A worker that finishes a
    // job goes on with the next link of its chain itself; a completing thread that finishes one
    // hands the now ready dependent to a worker, since it may stop helping at any moment.
    void RunClaimed(std::unique_lock<std::mutex>& lock, const Claim& c, bool byWorker) {
        lock.unlock();
        c.slot->run(c.slot->data, c.begin, c.end);
        lock.lock();
        if (--c.slot->pendingBatches > 0) return;
        c.slot->done = true;
        const uint64_t id = c.slot->id;
        while (oldest < nextId && SlotOf(oldest).done) ++oldest;
        if (waitingThreads > 0) finished.notify_all();
        if (!byWorker && HasDependent(id)) WakeOneWorker();
    }

    // Under the lock: waits (running ready batches meanwhile) until `id` has finished.
    void WaitFor(std::unique_lock<std::mutex>& lock, uint64_t id) {
        Claim c;
        while (!IsDone(id)) {
            if (TryClaim(c, false))
                RunClaimed(lock, c, false);
            else
                SleepUntilAJobFinishes(lock);
        }
    }

    void WaitForAll(std::unique_lock<std::mutex>& lock) {
        if (nextId > 1) WaitFor(lock, nextId - 1);
        Claim c;
        while (oldest < nextId) {
            if (TryClaim(c, false))
                RunClaimed(lock, c, false);
            else
                SleepUntilAJobFinishes(lock);
        }
    }

    void SleepUntilAJobFinishes(std::unique_lock<std::mutex>& lock) {
        ++waitingThreads;
        finished.wait(lock);
        --waitingThreads;
    }

    void WorkerLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        Claim c;
        for (;;) {
            if (TryClaim(c, true)) {
                RunClaimed(lock, c, true);
                continue;
            }
            if (stopping) return;
            ++idleWorkers;
            work.wait(lock);
            --idleWorkers;
        }
    }

    void Start(int workers) {
        Stop();
#if MF_JOBS_THREADS
        if (workers < 0) {
            const int hw = static_cast<int>(std::thread::hardware_concurrency());
            workers = std::max(1, hw - 1);  // the main thread keeps a core
        }
        workers = std::min(workers, JobSystem::MAX_WORKERS);
#else
        workers = 0;
#endif
        std::lock_guard<std::mutex> guard(mutex);
        workerCount = workers;
        mode = workers > 0 ? PoolMode::Threads : PoolMode::Inline;
#if MF_JOBS_THREADS
        for (int i = 0; i < workers; ++i) threads[i] = std::thread([this] { WorkerLoop(); });
#endif
    }

    void Stop() {
        std::unique_lock<std::mutex> lock(mutex);
        WaitForAll(lock);
        stopping = true;
        work.notify_all();
        lock.unlock();
#if MF_JOBS_THREADS
        for (int i = 0; i < workerCount; ++i)
            if (threads[i].joinable()) threads[i].join();
#endif
        lock.lock();
        stopping = false;
        workerCount = 0;
        idleWorkers = 0;
        if (mode == PoolMode::Threads) mode = PoolMode::Inline;
    }
};

Pool& P() {
    static Pool pool;
    return pool;
}

// A job run at once on the calling thread, batch by batch as the workers would.
void RunInline(RunFn run, const void* job, size_t bytes, int length, int batchSize) {
    alignas(std::max_align_t) unsigned char copy[JobSystem::MAX_JOB_BYTES];
    std::memcpy(copy, job, bytes);
    for (int begin = 0; begin < length; begin += batchSize)
        run(copy, begin, std::min(length, begin + batchSize));
}

}  // namespace

bool JobHandle::IsCompleted() const {
    if (id == 0 || g_poolGone.load()) return true;
    Pool& p = P();
    std::lock_guard<std::mutex> guard(p.mutex);
    return p.IsDone(id);
}

void JobHandle::Complete() const {
    if (id == 0 || g_poolGone.load()) return;
    Pool& p = P();
    std::unique_lock<std::mutex> lock(p.mutex);
    p.WaitFor(lock, id);
}

void JobSystem::Init(int workers) {
    if (g_poolGone.load()) return;
    P().Start(workers);
}

void JobSystem::Shutdown() {
    if (g_poolGone.load()) return;
    P().Stop();
}

int JobSystem::WorkerCount() {
    if (g_poolGone.load()) return 0;
    Pool& p = P();
    std::lock_guard<std::mutex> guard(p.mutex);
    return p.workerCount;
}

JobHandle JobSystem::Enqueue(RunFn run, const void* job, size_t bytes, int length, int batchSize,
                             JobHandle dependsOn) {
    length = std::max(length, 0);
    batchSize = std::max(batchSize, 1);
    if (g_poolGone.load()) {
        RunInline(run, job, bytes, length, batchSize);
        return {};
    }
    Pool& p = P();
    std::unique_lock<std::mutex> lock(p.mutex);
    if (p.mode == PoolMode::NotStarted) {
        lock.unlock();
        p.Start(DEFAULT_WORKERS);
        lock.lock();
    }
    if (p.mode != PoolMode::Threads) {
        // Inline: everything scheduled earlier has already run.
        lock.unlock();
        RunInline(run, job, bytes, length, batchSize);
        return {};
    }
    const int batchCount = std::max(1, (length + batchSize - 1) / batchSize);
    if (p.IsDone(dependsOn.id) && (batchCount == 1 || length <= INLINE_MAX_LENGTH)) {
        // Nothing could run beside it, or it is too small to be worth a hand-over: waking a
        // worker would cost more than the work.
        lock.unlock();
        RunInline(run, job, bytes, length, batchSize);
        return {};
    }
    // A full ring waits for its oldest job, helping with the work meanwhile.
    while (p.nextId - p.oldest >= static_cast<uint64_t>(MAX_JOBS)) p.WaitFor(lock, p.oldest);

    const uint64_t id = p.nextId;
    JobSlot& s = p.SlotOf(id);
    s.run = run;
    std::memcpy(s.data, job, bytes);
    s.id = id;
    s.dependency = dependsOn.id;
    s.length = length;
    s.batchSize = batchSize;
    s.batchCount = batchCount;
    s.nextBatch = 0;
    s.pendingBatches = batchCount;
    s.done = false;
    ++p.nextId;
    // A job behind an unfinished one is started by whoever finishes that one: the chain stays
    // on one worker and wakes nobody.
    if (p.IsDone(dependsOn.id)) p.WakeOneWorker();
    return JobHandle{id};
}

}  // namespace eng
