#include "GlThread.h"

#include <malloc.h>
#include <pthread.h>

#include <mutex>

namespace d3d8 {

namespace {

// The driver's vertex stage allocates and frees buffers on every draw. glibc gives the free top of a thread's heap
// back to the kernel past a small threshold, and the next draw faults every page in again: drawing on a thread of
// its own ran five to ten times slower than on the main thread. So the heaps keep up to 64 MB of free top, and
// allocations below 32 MB come from the heaps, where glibc's adaptive thresholds settle on the main thread anyway.
void KeepHeapsMapped()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
}

}  // namespace

GlThread::GlThread(std::unique_ptr<GlContext> gl) : gl_(std::move(gl))
{
    KeepHeapsMapped();
    thread_ = std::thread([this] { Run(); });
}

GlThread::~GlThread()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
    gl_.reset();
}

uint64_t GlThread::Post(std::function<void()> job)
{
    uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ticket = ++posted_;
    }
    wake_.notify_one();
    return ticket;
}

uint64_t GlThread::Done()
{
    std::lock_guard lock(mutex_);
    return done_;
}

void GlThread::WaitFor(uint64_t ticket)
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return done_ >= ticket; });
}

void GlThread::Finish()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return done_ == posted_; });
}

void GlThread::Run()
{
    pthread_setname_np(pthread_self(), "d3d8-gl");   // for profilers and debuggers
    ScopedCurrent current(*gl_);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return ending_ || !jobs_.empty(); });
        if (jobs_.empty()) return;   // ending, with everything run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        if (current.Ok()) job();
        job = nullptr;   // what the job holds goes before it counts as run
        lock.lock();
        ++done_;
        idle_.notify_all();
    }
}

}  // namespace d3d8
