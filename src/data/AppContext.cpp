#include "data/AppContext.h"

#include "data/TDMdata.h"

AppContext::AppContext(Configuration configuration)
    : m_owned(std::make_unique<TDMdata>()), m_data(m_owned.get()), m_configuration(std::move(configuration))
{
}

AppContext::AppContext(TDMdata &data, Configuration configuration)
    : m_data(&data), m_configuration(std::move(configuration))
{
}

AppContext::~AppContext() = default;

TEngineDatabase &AppContext::db() const
{
    return *m_data->DataDB;
}
