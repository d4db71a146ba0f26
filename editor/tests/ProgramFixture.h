#pragma once
// The editor program run on the headless bench: its real WinMain, stepped by the test, with the settings in a
// folder of the test's own.

#include "Globals.h"

#include "Environment.h"
#include "TempFolder.h"
#include "win32/Backend.h"
#include "win32/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace programtest {

class ProgramFixture : public ::testing::Test {
  protected:
    ProgramFixture();

    // Runs WinMain with the steps given so far to Then; the last step closes the main window. What WinMain
    // returned.
    int Run();
    // A step of the running program (the steps of Then run one per wait).
    void Then(std::function<void()> step) { bench.Then(std::move(step)); }

    // The main window, its toolbar and status bar as the user sees them.
    static w32::WindowView Main();
    static w32::ChildView Child(HWND child);
    static const w32::MenuItemView* Item(const std::vector<w32::MenuItemView>& items, UINT id);
    // The texts of the File menu's items ("-": a separator).
    static std::vector<std::string> FileMenuTexts();

    std::string SettingsFile() const { return (folder.Path() / "config" / "tessaly" / "settings.ini").string(); }

    fixture::TempFolder folder;
    fixture::EnvironmentVariable config{"XDG_CONFIG_HOME", (folder.Path() / "config").string()};
    w32::headless::Bench bench;
};

} // namespace programtest
