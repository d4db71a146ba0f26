#pragma once
// A FIFO at a path where the code under test expects a regular file. Opening a FIFO to read waits for a writer: once
// the deadline has passed, a watcher opens it to write, so that a reader left waiting is let go and the test can
// fail instead of hanging.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fixture {

class Fifo {
  public:
    // Makes the FIFO (its folder must exist); throws std::runtime_error when it cannot.
    Fifo(std::filesystem::path path, int deadlineMs);
    // Stops watching and removes the FIFO.
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    // Stops watching: whether a reader was found waiting on the FIFO after the deadline.
    bool ReaderWaited();

  private:
    void Watch(int deadlineMs);

    std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    bool readerWaited_ = false;
    std::thread watcher_;
};

} // namespace fixture
