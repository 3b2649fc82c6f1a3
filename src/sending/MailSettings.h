#pragma once
// The office's mail settings, one row of the table MailSettei in the database, so that every
// computer sharing a server sends alike: the server (without its password, which stays in this
// computer's keyring, see MailPassword), the sender, the office's copy of every message and whether
// printed documents are archived too. No row: sending is not set up, and nothing of it
// shows in the lists.
#include "mail/SmtpServer.h"

class TEngineDatabase;

// A copy of every message to the office itself, at the sender's address (the own company's
// record keeps no mail address of its own).
enum class OwnCopy { None, Cc, Bcc };

struct MailSettings
{
    SmtpServer server; // its password is always empty here
    QString fromName;  // shown beside the sender's address; empty: the own company's name
    OwnCopy ownCopy = OwnCopy::None;
    bool archivePrinted = false; // archive also what is printed or saved as a PDF

    bool configured() const { return !server.host.isEmpty(); }
};

namespace MailSettingsStore {

// The stored settings; the defaults (not configured) when no row is stored.
MailSettings load(TEngineDatabase &db);
// Stores the settings in one write transaction (the row is made or replaced). Throws AppError with a
// Japanese message when checkSmtpServer refuses them; the password is never stored.
void save(TEngineDatabase &db, const MailSettings &settings);

} // namespace MailSettingsStore
