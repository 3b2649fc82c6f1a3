/*
 * Walks from the window up through its parents to the nearest TForm1 that was given a context;
 * with none, falls back to the standing context, and stops the program if neither exists.
 */
#include "controls/WindowContext.h"

#include "controls/TForm1.h"
#include "data/AppContext.h"

#include <QtGlobal>

AppContext *givenContext(const QWidget *window)
{
    // A window's own context wins over any given to a window it lies in.
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (const auto *form = qobject_cast<const TForm1 *>(w); form && form->ownContext())
            return form->ownContext();
    return nullptr;
}

AppContext &windowContext(const QWidget *window)
{
    if (AppContext *given = givenContext(window))
        return *given;
    AppContext *standing = AppContext::standing();
    if (!standing)
        qFatal("A window needs the program's context: none was given to it or to the window it was "
               "opened from, and none stands (the main window or the caller makes one standing)");
    return *standing;
}
