#pragma once
// A temporary folder for a test's files, removed with everything in it when the object goes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixture {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Native path of a file inside the folder (relative may contain '/').
    std::string File(const std::string& relative) const;
    // Writes bytes to a file inside the folder, creating its folders; returns its native path.
    std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    std::string Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// Makes the given folder the current folder for the object's life.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path saved_;
};

std::vector<uint8_t> ReadBytes(const std::string& nativePath);
// Writes bytes to the file at path, creating its folders. Throws std::runtime_error when it cannot be written.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace fixture
