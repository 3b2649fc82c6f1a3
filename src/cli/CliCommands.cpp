/*
 * Window-free entry points for the command-line tool. They open the database through the same
 * start-up steps as the program, load a postal file with percentage progress, and run invoices for
 * one customer or for a closing day's customers. Failures reach the caller as AppError, with the
 * underlying message appended.
 */
#include "cli/CliCommands.h"

#include "billing/ClosingDays.h"
#include "billing/InvoiceRun.h"
#include "data/AppContext.h"
#include "data/StartUp.h"
#include "data/TDMdata.h"
#include "masters/PostalLoader.h"

namespace CliCommands {

std::unique_ptr<AppContext> start(StartUp::Connect connect,
                                  const std::function<void(const QString &)> &notify)
{
    auto context = std::make_unique<AppContext>();
    StartUp::Outcome outcome;
    StartUp::Steps steps;
    steps.connect = connect;
    steps.notice = notify;
    StartUp::run(*context, steps, outcome);
    // A non-empty connectionError is the only outcome checked here; otherwise the context is
    // returned.
    if (!outcome.connectionError.isEmpty())
        throw AppError(QStringLiteral("データベースへの接続に失敗しました\n") + outcome.connectionError);
    return context;
}

qint64 importPostal(const AppContext &context, const QString &path,
                    const std::function<void(int percent)> &progress)
{
    PostalLoader loader(context.db());
    // The Registering phase counts as 100%, as does a total of zero or less. Otherwise done is
    // scaled in 64-bit before narrowing; for example, 250 of 1000 rows gives 25.
    loader.setProgress([&](PostalLoader::Phase phase, qint64 done, qint64 total) {
        if (progress)
            progress(phase == PostalLoader::Phase::Registering || total <= 0 ? 100 : int(done * 100 / total));
    });
    return loader.load(path);
}

InvoiceRunOutcome runInvoices(const AppContext &context, const QDate &closing, std::optional<int> day,
                              std::optional<int> customer, const std::function<void(int percent)> &progress)
{
    TEngineDatabase &db = context.db();
    QList<int> customers;
    // The key is looked up first, so an unknown customer fails before any invoice is made.
    if (customer) {
        TEngineQuery q(&db);
        q.setSql({QStringLiteral("select key from Torihikisaki where key = :key")});
        q.ParamByName(QStringLiteral("key")).setAsInteger(*customer);
        q.Open();
        if (q.IsEmpty())
            throw AppError(QStringLiteral("取引先（key %1）が見つかりません").arg(*customer));
        customers = {*customer};
    } else {
        // Without a customer, day must hold a value; for invoice-run, CliOptions::parse ensures
        // that exactly one of the two is given.
        customers = ClosingDays::customersForDay(db, *day, ClosingDays::readCompany(db).companyDay);
    }
    InvoiceRun run(db);
    // An empty customer list reports 100; otherwise the percent is an integer, so 3 of 8 gives 37.
    run.setProgress([&](int done, int total) {
        if (progress)
            progress(total == 0 ? 100 : done * 100 / total);
    });
    try {
        InvoiceRunOutcome outcome;
        outcome.made = int(run.run(customers, closing, context.now()).size());
        if (!run.refused().isEmpty())
            outcome.refusals = refusalReport(run.refused());
        return outcome;
    } catch (const InvoiceRunError &e) {
        throw AppError(kRunFailed + QLatin1Char('\n') + e.message());
    }
}

} // namespace CliCommands
