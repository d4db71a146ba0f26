#pragma once
// The one thread that makes a device's OpenGL calls. It keeps the device's context current for its whole life and
// runs the jobs the device queues in order, so that the GL work of a frame's first draws runs while the application
// records the rest of the frame.

#include "GlContext.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace d3d8 {

class GlThread {
public:
    // Starts the thread, which makes gl current on itself. Throws std::system_error when no thread can start.
    explicit GlThread(std::unique_ptr<GlContext> gl);
    // Runs what is queued, ends the thread, which lets go of the context, and destroys the context.
    ~GlThread();
    GlThread(const GlThread&) = delete;
    GlThread& operator=(const GlThread&) = delete;

    // Queues job to run after those queued before it; returns its ticket (1, 2, ...). Jobs do not run when the
    // context cannot be made current. Throws std::bad_alloc, queueing nothing.
    uint64_t Post(std::function<void()> job);
    // The ticket of the last job that has run (0 none): every job up to it has run.
    uint64_t Done();
    // Waits until the job of that ticket, and every one before it, has run.
    void WaitFor(uint64_t ticket);
    // Waits until every queued job has run.
    void Finish();

private:
    void Run();

    std::unique_ptr<GlContext> gl_;
    std::mutex mutex_;
    std::condition_variable wake_;   // a job queued, or the end asked for
    std::condition_variable idle_;   // a job has run
    std::deque<std::function<void()>> jobs_;
    uint64_t posted_ = 0, done_ = 0;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace d3d8
