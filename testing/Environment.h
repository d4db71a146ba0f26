#pragma once
// Environment variables and process limits set for a test's life.

#include <sys/resource.h>

#include <optional>
#include <string>

namespace fixture {

// Sets name to value (nullptr: removes it) for the object's life, then puts back what was there before.
class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const char* value);
    EnvironmentVariable(const char* name, const std::string& value) : EnvironmentVariable(name, value.c_str()) {}
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  private:
    std::string name_;
    std::optional<std::string> saved_;
};

// Makes every write beyond limit bytes of a file fail (as on a full disk) for the object's life; SIGXFSZ is ignored
// meanwhile.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

} // namespace fixture
