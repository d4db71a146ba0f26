// The editor's start-up use of the registry on a settings file of 1,000, 5,000 and 18,000 values (18,000 is about
// 1 MB, under the file's 1 MiB cap): open the editor's key, read its five recent files, write one, close.
//   BM_StartUpRegistry  each round finds a file it has not read yet, as a program that just started does
//   BM_RepeatedRegistry the same calls again on the file the last round left

#include "Environment.h"
#include "TempFolder.h"

#include <windows.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kEditorKey[] = "Software\\Orvane\\Tessaly";
const char* const kMapFolder = reinterpret_cast<const char*>(u8"地図"); // the file is UTF-8

// The settings file's text: n values of about 58 bytes a line in the editor's key, its five recent files last.
std::string SettingsText(int n)
{
    std::string text = "[HKEY_CURRENT_USER\\Software\\Orvane\\Tessaly]\n";
    char line[128];
    for (int i = 0; i < n - 5; ++i) {
        std::snprintf(line, sizeof line, "\"Entry%05d\" = REG_SZ \"C:\\%s\\field\\area%05d\\map.tsl\"\n", i, kMapFolder,
                      i);
        text += line;
    }
    for (int i = 0; i < 5; ++i) {
        std::snprintf(line, sizeof line, "\"Ago_OpenFilne%d\" = REG_SZ \"C:\\%s\\recent%d.tsl\"\n", i, kMapFolder, i);
        text += line;
    }
    return text;
}

class SettingsFolder {
  public:
    explicit SettingsFolder(int n) : text_(SettingsText(n)) { fs::create_directories(File().parent_path()); }
    fs::path File() const { return temp_.Path() / "tessaly" / "settings.ini"; }
    // A new file with the text, last changed long ago (round seconds later for each call).
    void WriteAnew()
    {
        const fs::path next = File().string() + ".next";
        fixture::WriteBytes(next, std::vector<uint8_t>(text_.begin(), text_.end()));
        const timespec times[2] = {{946684800 + ++rounds_, 0}, {946684800 + rounds_, 0}};
        ::utimensat(AT_FDCWD, next.c_str(), times, 0);
        fs::rename(next, File());
    }
    size_t Bytes() const { return text_.size(); }

  private:
    fixture::TempFolder temp_;
    fixture::EnvironmentVariable config_{"XDG_CONFIG_HOME", temp_.Path().string()};
    std::string text_;
    long rounds_ = 0;
};

// Open the key, read the five recent files, write the first, close: false when a call fails.
bool UseLikeStartUp()
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kEditorKey, 0, nullptr, 0, KEY_WRITE | KEY_QUERY_VALUE, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return false;
    bool ok = disposition == REG_OPENED_EXISTING_KEY;
    char name[] = "Ago_OpenFilne0";
    for (int i = 0; i < 5 && ok; ++i) {
        name[13] = static_cast<char>('0' + i);
        char buffer[1024];
        DWORD size = sizeof buffer;
        ok = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
    }
    static const char opened[] = "C:\\maps\\opened.tsl";
    ok = ok && RegSetValueExA(key, "Ago_OpenFilne0", 0, REG_SZ, reinterpret_cast<const BYTE*>(opened), sizeof opened) ==
                   ERROR_SUCCESS;
    return RegCloseKey(key) == ERROR_SUCCESS && ok;
}

void BM_StartUpRegistry(benchmark::State& state)
{
    SettingsFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        folder.WriteAnew();
        state.ResumeTiming();
        if (!UseLikeStartUp()) state.SkipWithError("a registry call failed");
    }
    state.counters["fileKB"] = static_cast<double>(folder.Bytes()) / 1024;
}

void BM_RepeatedRegistry(benchmark::State& state)
{
    SettingsFolder folder(static_cast<int>(state.range(0)));
    folder.WriteAnew();
    if (!UseLikeStartUp()) state.SkipWithError("a registry call failed");
    for (auto _ : state)
        if (!UseLikeStartUp()) state.SkipWithError("a registry call failed");
}

BENCHMARK(BM_StartUpRegistry)->Arg(1000)->Arg(5000)->Arg(18000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedRegistry)->Arg(1000)->Arg(5000)->Arg(18000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
