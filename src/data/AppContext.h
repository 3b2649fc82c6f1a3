#pragma once
// What the windows and the commands work with: the data module with the database, this computer's
// configuration and the clock. The program and kadomel-cli make one at start (see StartUp); tests
// make one over their own data module.
//
// The standing context is the one a window works with when it was opened without a parent that was
// given one: the main window makes its context standing while it exists, and the tests' databases
// theirs. A StandingContext holds it; when it ends, the context that stood before stands
// again, and a context that is destroyed stops standing.
#include "common/Clock.h"
#include "data/Configuration.h"

#include <memory>

class TDMdata;
class TEngineDatabase;

class AppContext
{
public:
    // With a data module of its own, not yet connected (StartUp connects it).
    explicit AppContext(Configuration configuration = {});
    // Over a data module that lives longer than the context.
    explicit AppContext(TDMdata &data, Configuration configuration = {});
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    TDMdata &data() const { return *m_data; }
    TEngineDatabase &db() const;
    const Configuration &configuration() const { return m_configuration; }
    QDate today() const { return Clock::today(); }
    QDateTime now() const { return Clock::now(); }

    // The latest context made standing that still stands, or nullptr.
    static AppContext *standing();

private:
    std::unique_ptr<TDMdata> m_owned;
    TDMdata *m_data;
    Configuration m_configuration;
};

// Makes a context the standing one for the object's lifetime.
class StandingContext
{
public:
    explicit StandingContext(AppContext &context);
    ~StandingContext();
    StandingContext(const StandingContext &) = delete;
    StandingContext &operator=(const StandingContext &) = delete;

private:
    AppContext *m_context;
};
