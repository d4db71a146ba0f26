#pragma once
// A dialog's controls reached by id, as the dialogs' value mappings see them: texts, check marks, list items and
// selections, enabling. WindowControls works on an open dialog; tests use an in-memory set of controls. Every
// change made through this interface is the program's own: it raises no notification. Texts are CP932.

#include <string>
#include <string_view>

class DialogControls {
  public:
    virtual ~DialogControls() = default;

    virtual std::string Text(int id) const = 0;
    virtual void SetText(int id, std::string_view text) = 0;
    virtual bool Checked(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual void Enable(int id, bool enabled) = 0;

    // Lists: items keep the order they were added in; an item's index is its position.
    virtual void ClearList(int id) = 0;
    virtual void AddItem(int id, std::string_view text) = 0;
    virtual int Selection(int id) const = 0;    // -1: none
    virtual void Select(int id, int index) = 0; // an index that is no item's leaves none selected
};
