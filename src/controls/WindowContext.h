#pragma once
// The database, the configuration and the clock a window works with: the context given to it or to
// the window it was opened from (TForm1::setContext; the program gives it to the main window). A
// window made alone works with the standing context (AppContext::standing); with none at all the
// program has a mistake and stops with a message saying so.
class AppContext;
class QWidget;

// The context given to the window or to one it lies in; nullptr when none was.
AppContext *givenContext(const QWidget *window);
// The given context, else the standing one.
AppContext &windowContext(const QWidget *window);
