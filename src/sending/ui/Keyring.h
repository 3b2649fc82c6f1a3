#pragma once
// The desktop's keyring (the Secret Service or KWallet, through QtKeychain) as the mail password
// sees it: read, write and remove one secret by its key. A keyring may be missing (no Secret
// Service on the session bus) or refuse; every call ends within a bounded wait, so that a keyring
// that never answers cannot hang the program.
#include <optional>
#include <QString>

class Keyring
{
public:
    enum class Found { Yes, No, Unavailable };
    struct Read
    {
        Found found = Found::Unavailable;
        QString secret;
    };

    virtual ~Keyring() = default;
    // Unavailable: there is no keyring, it refused or it did not answer in time.
    virtual Read read(const QString &key) = 0;
    // False when the keyring did not take it.
    virtual bool write(const QString &key, const QString &secret) = 0;
    virtual void remove(const QString &key) = 0;
};

// The desktop's keyring under the service name "kadomel"; nothing is ever written to a file in its
// place.
class SystemKeyring : public Keyring
{
public:
    explicit SystemKeyring(int waitMilliseconds = 5000) : m_wait(waitMilliseconds) {}

    Read read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    void remove(const QString &key) override;

private:
    int m_wait;
};
