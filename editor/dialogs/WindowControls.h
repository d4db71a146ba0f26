#pragma once
// DialogControls over the controls of an open dialog (UI thread). Every change goes through the layer's
// programmatic calls, so it raises no notification.

#include "DialogControls.h"

#include <windows.h>

class WindowControls final : public DialogControls {
  public:
    explicit WindowControls(HWND dialog) : dialog_(dialog) {}

    std::string Text(int id) const override;
    void SetText(int id, std::string_view text) override;
    bool Checked(int id) const override;
    void SetChecked(int id, bool checked) override;
    void Enable(int id, bool enabled) override;

    void ClearList(int id) override;
    void AddItem(int id, std::string_view text) override;
    int Selection(int id) const override;
    void Select(int id, int index) override;

    // Typing into edit id takes at most bytes CP932 bytes (the program's own texts may be longer).
    void LimitText(int id, size_t bytes);
    // Posts WM_COMMAND with the notification code from control id to the dialog, as the user's action would send
    // it: it runs after the current handler, in order with other posted messages.
    void PostNotification(int id, int code);

  private:
    HWND dialog_;
};
