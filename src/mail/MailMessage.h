#pragma once
// One message as the user composes it: addresses, subject, text and the documents attached.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct MailAttachment
{
    QString fileName; // as the recipient sees it; Japanese is fine
    QByteArray bytes;
    QByteArray mimeType = "application/octet-stream";
};

struct MailMessage
{
    QString from;     // empty: the server settings' sender
    QString fromName; // shown beside the sender's address; may be empty
    QStringList to;
    QStringList cc;
    QStringList bcc; // receive the message without appearing in its headers
    QString subject;
    QString body; // plain text
    QList<MailAttachment> attachments;

    // Everyone the server delivers to: to, cc and bcc.
    QStringList envelopeRecipients() const { return to + cc + bcc; }
};
