/*
 * Finds the SMTP login password for a server by looking first in a per-start in-memory table, then
 * in the keyring, and last by asking through a replaceable prompt. All of it shares one State that
 * is built on first use. Once a keyring read reports Unavailable or a write fails, the keyring is
 * skipped for the rest of the start and passwords go to memory instead. setKeyring and setPrompt
 * swap those two pieces and reset that state.
 */
#include "sending/ui/MailPassword.h"

#include "sending/ui/Keyring.h"
#include "sending/ui/MailPasswordDialog.h"

#include <QHash>

namespace {

// This start's passwords and what is known of the keyring; used from the windows' thread only.
struct State
{
    std::unique_ptr<Keyring> keyring = std::make_unique<SystemKeyring>();
    bool keyringBroken = false;
    QHash<QString, QString> memory; // key → password, where the keyring could not keep it
    MailPassword::Prompt prompt = &MailPasswordDialog::ask;
};

State &state()
{
    // Built on the first call; setKeyring and setPrompt change it in place rather than building a
    // new one.
    static State s;
    return s;
}

SmtpServer filled(const SmtpServer &server, const QString &password)
{
    SmtpServer with = server;
    with.password = password;
    return with;
}

// The keyring's stored password, when it has one; a keyring that fails is not asked again this start.
std::optional<QString> fromKeyring(const QString &key)
{
    State &s = state();
    if (s.keyringBroken)
        return std::nullopt;
    const Keyring::Read read = s.keyring->read(key);
    // Only Unavailable marks the keyring broken; a plain miss leaves it in use for later reads.
    if (read.found == Keyring::Found::Unavailable)
        s.keyringBroken = true;
    if (read.found != Keyring::Found::Yes)
        return std::nullopt;
    return read.secret;
}

void forgetThisStart()
{
    state().keyringBroken = false;
    state().memory.clear();
}

} // namespace

namespace MailPassword {

QString keyOf(const SmtpServer &server)
{
    // The first arg fills user and host, the second fills the port: user u, host h and port 587
    // give smtp:u@h:587.
    return QStringLiteral("smtp:%1@%2:%3").arg(server.user, server.host).arg(server.port);
}

bool keyringWorks()
{
    return !state().keyringBroken;
}

std::optional<SmtpServer> withPassword(QWidget *parent, const SmtpServer &server)
{
    if (server.user.isEmpty())
        return server;
    State &s = state();
    const QString key = keyOf(server);
    // Memory is checked before the keyring because keep() only leaves a key here when the keyring
    // refused it.
    if (const auto kept = s.memory.constFind(key); kept != s.memory.cend())
        return filled(server, *kept);
    if (const std::optional<QString> stored = fromKeyring(key))
        return filled(server, *stored);
    const std::optional<Answer> answer = s.prompt(parent, server, keyringWorks());
    if (!answer)
        return std::nullopt;
    if (answer->keepInKeyring)
        keep(server, answer->password);
    else
        s.memory.insert(key, answer->password);
    return filled(server, answer->password);
}

bool keep(const SmtpServer &server, const QString &password)
{
    State &s = state();
    const QString key = keyOf(server);
    if (!s.keyringBroken && s.keyring->write(key, password)) {
        s.memory.remove(key); // the keyring is the one place it is kept
        return true;
    }
    // Any failed write, not only an unavailable keyring, stops later reads and writes for this
    // start.
    s.keyringBroken = true;
    s.memory.insert(key, password);
    return false;
}

void forget(const SmtpServer &server)
{
    State &s = state();
    const QString key = keyOf(server);
    s.memory.remove(key);
    if (!s.keyringBroken)
        s.keyring->remove(key);
}

void setKeyring(std::unique_ptr<Keyring> keyring)
{
    state().keyring = keyring ? std::move(keyring) : std::make_unique<SystemKeyring>();
    forgetThisStart();
}

void setPrompt(Prompt prompt)
{
    state().prompt = prompt ? std::move(prompt) : Prompt(&MailPasswordDialog::ask);
    forgetThisStart();
}

} // namespace MailPassword
