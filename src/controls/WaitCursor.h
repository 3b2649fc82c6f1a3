#pragma once
// The hourglass over every window of the program while a command runs, taken away when the object
// goes (also when the command throws). Held in a std::optional where the hourglass outlives a scope.

class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
