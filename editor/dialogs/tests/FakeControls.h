#pragma once
// A dialog's controls in memory, for tests of the value mappings, with what was enabled: enabling starts as "never
// set".

#include "MemoryControls.h"

#include <map>
#include <optional>
#include <string>

class FakeControls : public MemoryControls {
  public:
    void Enable(int id, bool enabled) override { enabled_[id] = enabled; }

    // nullopt: never enabled nor disabled.
    std::optional<bool> Enabled(int id) const
    {
        const auto it = enabled_.find(id);
        return it == enabled_.end() ? std::nullopt : std::optional<bool>(it->second);
    }
    // A list of count items "0", "1", ...
    void MakeList(int id, int count)
    {
        ClearList(id);
        for (int i = 0; i < count; ++i) AddItem(id, std::to_string(i));
    }

  private:
    std::map<int, bool> enabled_;
};
