/*
 * Keeps each control's text, check state, list items and list selection in maps keyed by control
 * id, so code written against DialogControls can be run and inspected without windows. Reads use
 * find and add no entry: an untouched id gives empty text, unchecked and selection -1. Writes
 * create the entry, and the maps are public for tests to read.
 */
#pragma once
// A dialog's controls in memory: every control exists once it is first touched. Enabling is not kept.

#include "DialogControls.h"

#include <map>
#include <string>
#include <vector>

class MemoryControls : public DialogControls {
  public:
    std::string Text(int id) const override
    {
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(int id, std::string_view text) override { texts[id] = std::string(text); }
    bool Checked(int id) const override
    {
        const auto it = checks.find(id);
        return it != checks.end() && it->second;
    }
    void SetChecked(int id, bool checked) override { checks[id] = checked; }
    void Enable(int, bool) override {}
    void ClearList(int id) override
    {
        items[id].clear();
        selection[id] = -1;
    }
    void AddItem(int id, std::string_view text) override { items[id].emplace_back(text); }
    int Selection(int id) const override
    {
        const auto it = selection.find(id);
        return it == selection.end() ? -1 : it->second;
    }
    void Select(int id, int index) override
    {
        const auto it = items.find(id);
        const int count = it == items.end() ? 0 : static_cast<int>(it->second.size());
        // The index is kept only when it falls inside the items added so far. With 3 items,
        // Select(id, 3) and Select(id, -2) both leave -1, and so does any index on a list never
        // filled.
        selection[id] = index >= 0 && index < count ? index : -1;
    }

    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, std::vector<std::string>> items;
    std::map<int, int> selection;
};
