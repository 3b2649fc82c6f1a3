#pragma once
// kadomel-cli send: stored documents sent by mail as the program sends them (archived and logged),
// or with --dry-run only shown.
#include <functional>
#include <QString>

class TEngineDatabase;
struct CliOptions;

namespace CliSend {

// Prints one line per document through `print`; returns the exit status: 0 when every document was
// sent (or, dry, could be), 1 otherwise. Throws AppError when no server can be used.
int run(TEngineDatabase &db, const CliOptions &options,
        const std::function<void(const QString &line)> &print);

} // namespace CliSend
