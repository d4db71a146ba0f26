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

  private:
    HWND dialog_;
};
