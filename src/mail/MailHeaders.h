#pragma once
// Header lines of a message written for any mail program: text outside ASCII as UTF-8 encoded words
// (RFC 2047, base64), a file name also as an RFC 2231 parameter, long lines folded. Each function
// returns the whole header line without its final CRLF; folded lines are joined by CRLF and a space.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// "Subject: ..." and the like: printable ASCII of a sensible length as it is, anything else as
// encoded words that never split a character.
QByteArray encodedTextHeader(const QByteArray &name, const QString &text);

// "From: name <address>" with the name encoded when needed; the bare address without a name.
QByteArray mailboxHeader(const QByteArray &name, const QString &displayName, const QString &address);

// "To: a, b, c" folded between addresses.
QByteArray addressListHeader(const QByteArray &name, const QStringList &addresses);

// The headers of an attachment: its Content-Type with the file name as encoded words in name=, and
// "Content-Disposition: attachment" with filename*= (RFC 2231, UTF-8, percent-encoded, continued over
// several lines when long). A plain ASCII name is written quoted in both.
QByteArray attachmentContentType(const QByteArray &mimeType, const QString &fileName);
QByteArray attachmentDisposition(const QString &fileName);

// "Date: Tue, 04 Mar 2025 09:30:00 +0900" in English whatever the locale.
QByteArray dateHeader(const QDateTime &moment);

// "Message-ID: <unique@domain>" with the domain of the sender's address.
QByteArray messageIdHeader(const QString &senderAddress);
