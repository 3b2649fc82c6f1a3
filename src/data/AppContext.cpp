#include "data/AppContext.h"

#include "data/TDMdata.h"

#include <algorithm>
#include <vector>

namespace {

// The contexts made standing, the latest last. A context may stand more than once (the main window
// over a test's context); each StandingContext takes back its own entry, in whatever order they end.
std::vector<AppContext *> &standingContexts()
{
    static std::vector<AppContext *> contexts;
    return contexts;
}

} // namespace

AppContext::AppContext(Configuration configuration)
    : m_owned(std::make_unique<TDMdata>()), m_data(m_owned.get()), m_configuration(std::move(configuration))
{
}

AppContext::AppContext(TDMdata &data, Configuration configuration)
    : m_data(&data), m_configuration(std::move(configuration))
{
}

AppContext::~AppContext()
{
    std::erase(standingContexts(), this);
}

AppContext *AppContext::standing()
{
    const std::vector<AppContext *> &contexts = standingContexts();
    return contexts.empty() ? nullptr : contexts.back();
}

StandingContext::StandingContext(AppContext &context) : m_context(&context)
{
    standingContexts().push_back(m_context);
}

StandingContext::~StandingContext()
{
    std::vector<AppContext *> &contexts = standingContexts();
    const auto mine = std::find(contexts.rbegin(), contexts.rend(), m_context);
    if (mine != contexts.rend())
        contexts.erase(std::next(mine).base());
}

TEngineDatabase &AppContext::db() const
{
    return *m_data->DataDB;
}
