#pragma once
// The database, the configuration and the clock a window works with: the context given to it or to
// the window it was opened from (TForm1::setContext; the program gives it to the main window). A
// window made alone, as the tests make them, works with the data module that exists.
class AppContext;
class QWidget;

// The context given to the window or to one it lies in; nullptr when none was.
AppContext *givenContext(const QWidget *window);
AppContext &windowContext(const QWidget *window);
