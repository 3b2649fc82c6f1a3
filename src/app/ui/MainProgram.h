#pragma once
// The program's long-lived objects: the application context (data module, configuration, clock)
// and the main window. The program entry and the tests make them through this one class, so that
// both create and destroy them alike.
//
// The context comes first, because the main window's lists are bound to its database when the
// window is built, and goes last: the main window closes its lists and goes while the database
// still stands, then the data module closes the database.
#include <memory>

class AppContext;
class TFmain;

class MainProgram
{
public:
    MainProgram();
    ~MainProgram();

    TFmain &window() const { return *m_window; }

private:
    std::unique_ptr<AppContext> m_context; // declared first: destroyed last
    std::unique_ptr<TFmain> m_window;
};
