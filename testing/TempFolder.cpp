/*
 * Creates a uniquely named folder under the system temp directory, writes files into it (making
 * any subfolders first) and deletes the whole tree when the object is destroyed. CurrentFolder
 * switches the process's current directory for its lifetime and switches it back afterwards. Both
 * Write overloads end in WriteBytes, which throws when the stream fails, while ReadBytes reports
 * an unreadable file only as an empty result.
 */
#include "TempFolder.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fixture {

TempFolder::TempFolder()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must sit in a writable buffer
    // and end with exactly those six characters.
    std::string pattern = (std::filesystem::temp_directory_path() / "tsl-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a tree that cannot be removed is
    // simply left behind.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::File(const std::string& relative) const { return (path_ / relative).string(); }

std::string TempFolder::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    const std::filesystem::path target = path_ / relative;
    WriteBytes(target, bytes);
    return target.string();
}

std::string TempFolder::Write(const std::string& relative, const std::string& text) const
{
    return Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

CurrentFolder::CurrentFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
}

std::vector<uint8_t> ReadBytes(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    // A file that cannot be opened yields an empty vector, not an error.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check lets a failed final flush show up in the stream state too.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace fixture
