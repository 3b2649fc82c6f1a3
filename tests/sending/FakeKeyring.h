#pragma once
// A keyring for the tests, in place of the desktop's: one that keeps what it is given, or one that is
// missing and refuses everything.
#include "sending/ui/Keyring.h"

#include <QHash>

class FakeKeyring : public Keyring
{
public:
    explicit FakeKeyring(bool works) : m_works(works) {}

    Read read(const QString &key) override
    {
        ++reads;
        if (!m_works)
            return {};
        if (!secrets.contains(key))
            return {Found::No, {}};
        return {Found::Yes, secrets.value(key)};
    }
    bool write(const QString &key, const QString &secret) override
    {
        if (m_works)
            secrets.insert(key, secret);
        return m_works;
    }
    void remove(const QString &key) override { secrets.remove(key); }

    QHash<QString, QString> secrets;
    int reads = 0;

private:
    bool m_works;
};
