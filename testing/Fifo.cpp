/*
 * Makes the FIFO, then runs a watcher thread that sleeps until the deadline and afterwards tries,
 * every 10 ms, a non-blocking open for writing, which only succeeds while a reader is there. Each
 * success records a waiting reader and releases it. ReaderWaited, which the destructor also calls,
 * sets the shared stop flag under the mutex, wakes the thread and joins it.
 */
#include "Fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace fixture {

Fifo::Fifo(std::filesystem::path path, int deadlineMs) : path_(std::move(path))
{
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path_.string());
    // The thread starts only after mkfifo has succeeded, so Watch always probes an existing FIFO.
    watcher_ = std::thread([this, deadlineMs] { Watch(deadlineMs); });
}

Fifo::~Fifo()
{
    ReaderWaited();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

bool Fifo::ReaderWaited()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    // readerWaited_ is read after the join, so every write the watcher made is visible; a second
    // call finds the thread already joined and returns the same value.
    return readerWaited_;
}

void Fifo::Watch(int deadlineMs)
{
    std::unique_lock lock(mutex_);
    if (stop_.wait_for(lock, std::chrono::milliseconds(deadlineMs), [this] { return stopping_; })) return;
    // Opening to write without waiting succeeds only while a reader has the FIFO open or waits in open().
    while (!stop_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_; })) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        readerWaited_ = true;
        ::close(fd);
    }
}

} // namespace fixture
