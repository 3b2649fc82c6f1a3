#pragma once
// The start shared by the program and kadomel-cli, step by step in this order: the configuration
// (a file that is no text set aside), the program's version recorded, the data folder, the
// connection the configuration names, the tables. Nothing here shows or prints: what the user is to
// be told goes to the caller's callbacks, a failed connection comes back in the outcome, and a
// failed folder or table check throws AppError (EngineError) as it happens.
#include "data/ConnectionSettings.h"

#include <functional>
#include <QString>

class AppContext;

namespace StartUp {

enum class Connect {
    Always,     // connect and check the tables
    ServerOnly, // a restore: connect to a server only (a local database is checked once replaced)
};

struct Steps
{
    Connect connect = Connect::Always;
    bool recordVersion =
        false; // the program writes its version to the configuration, the command line does not
    std::function<void(const QString &)> status; // the step under way (and each table checked)
    std::function<void(const QString &)> notice; // a configuration file set aside
};

// Filled step by step, so that what was read stays known when a later step throws.
struct Outcome
{
    ConnectionSettings settings; // as read from the configuration
    bool connected = false;
    QString connectionError; // the engine's message when the connection failed
};

void run(AppContext &context, const Steps &steps, Outcome &outcome);

} // namespace StartUp
