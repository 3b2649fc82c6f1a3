/*
 * Runs the start in a fixed order: configuration, version, data folder, then the database closed,
 * reconfigured, opened and checked. The outcome fields are set as each step is reached, so a later
 * throw leaves the earlier ones filled.
 */
#include "data/StartUp.h"

#include "common/Version.h"
#include "data/AppContext.h"
#include "data/AppPaths.h"
#include "data/TDMdata.h"

namespace StartUp {

namespace {

// A missing callback and empty text are both dropped, so nothing is sent when no file was set
// aside.
void tell(const std::function<void(const QString &)> &to, const QString &text)
{
    if (to && !text.isEmpty())
        to(text);
}

} // namespace

void run(AppContext &context, const Steps &steps, Outcome &outcome)
{
    const Configuration &config = context.configuration();
    tell(steps.notice, config.setAsideIfNotText());
    outcome.settings = config.connection();

    if (steps.recordVersion) {
        tell(steps.status, QStringLiteral("バージョンのチェック"));
        config.setProgramVersion(QLatin1String(Version::kText));
    }
    tell(steps.status, QStringLiteral("フォルダのチェック"));
    AppPaths::ensureDataFolder();

    TDMdata &data = context.data();
    TEngineDatabase &db = *data.DataDB;
    // Closed before the settings are applied, so the next Open uses the new connection.
    db.Close();
    outcome.settings.applyTo(data.Session1, db);
    // For a restore on a local database the run stops without opening: connected stays false and
    // connectionError stays empty.
    if (steps.connect == Connect::ServerOnly && data.Session1.SessionType != TSessionType::stRemote)
        return;
    try {
        db.Open();
        outcome.connected = true;
    } catch (const EngineError &e) {
        // A failed connection ends the run with the engine's message rather than a throw, and the
        // tables are not checked.
        outcome.connectionError = e.message();
        return;
    }
    data.CheckTables(steps.status);
}

} // namespace StartUp
