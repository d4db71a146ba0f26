/*
 * Scoped test settings: each constructor saves the current environment variable or file-size limit
 * and then changes it, and the destructor puts the saved state back.
 */
#include "Environment.h"

#include <csignal>
#include <cstdlib>

namespace fixture {

EnvironmentVariable::EnvironmentVariable(const char* name, const char* value) : name_(name)
{
    // The old value is copied into a string before setenv can overwrite the storage getenv
    // returned.
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

EnvironmentVariable::~EnvironmentVariable()
{
    if (saved_)
        ::setenv(name_.c_str(), saved_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process at the first write past the limit; while it is ignored,
    // that write fails instead.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered = {limit, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
}

} // namespace fixture
