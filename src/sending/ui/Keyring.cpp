#include "sending/ui/Keyring.h"

#include <functional>
#include <QEventLoop>
#include <qt6keychain/keychain.h>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("kadomel");

// Runs the job and waits for it at most `wait` milliseconds in a local event loop (the keyring
// answers over D-Bus); `done` reads its answer. False when it did not finish in time: the job then
// ends on its own later and deletes itself, its answer no longer heard (the connection goes with the
// loop).
bool runWithin(QKeychain::Job *job, int wait, const std::function<void(QKeychain::Job &)> &done = {})
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *answered) {
        finished = true;
        if (done)
            done(*answered);
        loop.quit();
    });
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a plain file in place of the keyring
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

} // namespace

Keyring::Read SystemKeyring::read(const QString &key)
{
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    Read result;
    runWithin(job, m_wait, [&result](QKeychain::Job &done) {
        if (done.error() == QKeychain::NoError)
            result = {Found::Yes, static_cast<QKeychain::ReadPasswordJob &>(done).textData()};
        else if (done.error() == QKeychain::EntryNotFound)
            result = {Found::No, {}};
    });
    return result;
}

bool SystemKeyring::write(const QString &key, const QString &secret)
{
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    bool written = false;
    runWithin(job, m_wait,
              [&written](QKeychain::Job &done) { written = done.error() == QKeychain::NoError; });
    return written;
}

void SystemKeyring::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    runWithin(job, m_wait);
}
