// The control class registry: every built-in control class, in one list.

#include "ControlClass.h"

namespace w32 {

const std::vector<const ControlClass*>& ControlClasses()
{
    static const std::vector<const ControlClass*> classes{&StaticClass(),  &ButtonClass(),  &EditClass(),
                                                          &ListBoxClass(), &ToolbarClass(), &StatusBarClass()};
    return classes;
}

} // namespace w32

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX);
}
