#pragma once
// Environment variables set for a test's life.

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

} // namespace fixture
