#pragma once
// The one settings file behind the registry calls: ${XDG_CONFIG_HOME:-~/.config}/tessaly/settings.ini.

#include "Settings.h"

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

namespace w32 {

std::string SettingsFilePath();

// The settings file read once and kept in memory with the identity of what was read (device, inode, size, time
// stamp). It is read again only when the path or that identity changed, or, for a file changed within a time stamp's
// grain of being read or written, to compare its bytes. One caller at a time.
class SettingsFile {
  public:
    // The settings as the file holds them, to read or to change before Save. A missing file gives no settings. A
    // damaged file (bad text, or larger than the settings may grow) is moved aside to settings.ini.damaged (or
    // .damaged.2, ...) with a message on stderr and gives no settings. Null, with a message, when the file cannot be
    // read (anything but a regular file is refused before it is opened) or a damaged one cannot be moved aside.
    Settings* Load();

    // Replaces the file at once with the settings the last Load gave, as changed since, creating its folders (mode
    // 0700) when missing. False, with a message, when it cannot be written or would grow larger than Load accepts;
    // the file is then as it was, and the next Load reads it again.
    bool Save();

    // What tells one state of a file from another.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
    };

  private:
    // Takes settings_ as what path holds (a file of that identity and text, or none), as looked at from readAt.
    Settings* Keep(const std::string& path, std::optional<Identity> identity, std::string text, const timespec& readAt);
    Settings* Refuse(const std::string& path, const std::string& why);

    bool valid_ = false; // settings_ is what path_ holds
    std::string path_;
    std::optional<Identity> identity_; // of the file settings_ came from or went to; nullopt: there was none
    bool recent_ = false;              // the file had changed so shortly before that a change keeping its identity
                                       // could follow: the next Load compares its bytes with text_
    std::string text_;                 // the file's bytes
    Settings settings_;
};

} // namespace w32
