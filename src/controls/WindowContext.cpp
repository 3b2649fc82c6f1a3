#include "controls/WindowContext.h"

#include "controls/TForm1.h"
#include "data/AppContext.h"
#include "data/TDMdata.h"

#include <memory>
#include <QCoreApplication>

namespace {

AppContext &contextOfExistingData()
{
    static std::unique_ptr<AppContext> context;
    if (!DMdata)
        new TDMdata(qApp);
    if (!context || &context->data() != DMdata)
        context = std::make_unique<AppContext>(*DMdata);
    return *context;
}

} // namespace

AppContext *givenContext(const QWidget *window)
{
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (const auto *form = qobject_cast<const TForm1 *>(w); form && form->ownContext())
            return form->ownContext();
    return nullptr;
}

AppContext &windowContext(const QWidget *window)
{
    AppContext *given = givenContext(window);
    return given ? *given : contextOfExistingData();
}
