#pragma once
// Prints an archived PDF exactly as it was sent: its bytes go to the print server (CUPS) as one
// job of the PDF type, so that the printout is the stored document itself, not a new rendering.
#include <functional>
#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace StoredPdfPrinter {

// The printers the system lists, the default one first; empty when none is set up.
QStringList printers();

// Hands the PDF to the printer as a job titled `title`. Returns why it could not (no such
// printer, the server refused the job), as the message for the user; nothing when it took the job.
std::optional<QString> print(const QString &printer, const QString &title, const QByteArray &pdf);

// For tests: while set, jobs go here instead of to the print server.
using Sink = std::function<std::optional<QString>(const QString &printer, const QByteArray &pdf)>;
void setTestSink(Sink sink);

} // namespace StoredPdfPrinter
