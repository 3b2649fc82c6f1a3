/*
 * Password lookups go through the function set by tests when one is set, otherwise through
 * MailPassword; with a test function set, a refused login forgets nothing.
 */
#include "sending/ui/SendingServer.h"

#include "sending/ui/MailPassword.h"

namespace SendingServer {
namespace {

Source &testSource()
{
    static Source source;
    return source;
}

} // namespace

std::optional<SmtpServer> withPassword(QWidget *parent, const SmtpServer &server)
{
    if (testSource())
        return testSource()(server);
    return MailPassword::withPassword(parent, server);
}

void loginDenied(const SmtpServer &server)
{
    if (!testSource())
        MailPassword::forget(server);
}

void setSourceForTests(Source source)
{
    testSource() = std::move(source);
}

} // namespace SendingServer
