#pragma once
// The one settings file behind the registry calls: ${XDG_CONFIG_HOME:-~/.config}/tessaly/settings.ini.

#include "Settings.h"

#include <string>

namespace w32 {

std::string SettingsFilePath();

// Reads the file into settings. A missing file gives no settings. A damaged file (bad text, or larger than the
// settings may grow) is moved aside to settings.ini.damaged (or .damaged.2, ...) with a message on stderr and
// gives no settings. False, with a message, when the file cannot be read or a damaged one cannot be moved aside.
bool LoadSettings(Settings& settings);

// Replaces the file with the settings at once, creating its folders (mode 0700) when missing. False, with a
// message, when it cannot be written or would grow larger than LoadSettings accepts; the file is then as it was.
bool SaveSettings(const Settings& settings);

} // namespace w32
