/*
 * Builds single header lines as bytes ready to write. Text is first split into whole UTF-8
 * characters, so neither an encoded word nor a percent-encoded section ever cuts a character in
 * two. encodedWords packs those characters into base64 words of at most 39 bytes and folds between
 * them. Each public function uses the plain form, as it is or quoted, when the text is printable
 * ASCII and fits, and the encoded form otherwise.
 */
#include "mail/MailHeaders.h"

#include <QLocale>
#include <QUuid>

namespace {

// What one encoded word may carry: 39 bytes are 52 base64 characters, so that "=?UTF-8?B?...?=" is
// 64 characters and even after "Subject: " a line stays within the 76 that mail programs expect.
constexpr qsizetype wordBytes = 39;
constexpr qsizetype lineLimit = 76;
// A fold: CRLF then a space, which marks the next line as a continuation of the same header.
const QByteArray fold = "\r\n ";

bool isPrintableAscii(const QString &text)
{
    for (QChar c : text) {
        // Tab and DEL count as non-printable, so text containing them is encoded.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// The UTF-8 bytes of each character (a surrogate pair is one character).
QList<QByteArray> utf8Characters(const QString &text)
{
    QList<QByteArray> characters;
    // toUcs4 joins surrogate pairs, so an emoji is one 4-byte entry and あ one 3-byte entry.
    for (char32_t code : text.toUcs4())
        characters.append(QString::fromUcs4(&code, 1).toUtf8());
    return characters;
}

QByteArray encodedWord(const QByteArray &utf8)
{
    return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

// The text as encoded words of whole characters, folded onto separate lines.
QByteArray encodedWords(const QString &text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (const QByteArray &character : utf8Characters(text)) {
        // A character that would push the chunk past 39 bytes starts a new word. Thirteen 3-byte
        // characters fill one word exactly, and the fourteenth opens the next.
        if (chunk.size() + character.size() > wordBytes) {
            words.append(encodedWord(chunk));
            chunk.clear();
        }
        chunk += character;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words.append(encodedWord(chunk));
    return words.join(fold);
}

QByteArray quoted(const QString &text)
{
    // Every caller passes only printable ASCII here, so toLatin1 loses nothing.
    QByteArray escaped = text.toLatin1();
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash just added before each quote.
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escaped + '"';
}

// attr-char of RFC 2231: what a parameter value may hold without percent-encoding.
bool isAttributeCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$&+-.^_`|~").contains(c);
}

QByteArray percentEncoded(const QByteArray &utf8)
{
    QByteArray out;
    for (char c : utf8) {
        if (isAttributeCharacter(c))
            out += c;
        else
            out +=
                '%' + QByteArray::number(static_cast<unsigned char>(c), 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

// The percent-encoded name in sections of whole characters, each short enough for one line.
QList<QByteArray> percentEncodedSections(const QString &text)
{
    // 54 keeps the first continuation line within 76: a space, "filename*0*=" (12), "UTF-8''" (7),
    // 54 and ";" make 75.
    constexpr qsizetype sectionLength = 54;
    QList<QByteArray> sections{QByteArray()};
    for (const QByteArray &character : utf8Characters(text)) {
        const QByteArray encoded = percentEncoded(character);
        // The first character always goes into the initial empty section. Later characters start a
        // new section when they would pass 54, and they are never split.
        if (!sections.last().isEmpty() && sections.last().size() + encoded.size() > sectionLength)
            sections.append(QByteArray());
        sections.last() += encoded;
    }
    return sections;
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        // Besides attr-chars, a MIME type may hold / * ' %. "application/pdf" passes, while
        // "text/plain; charset=UTF-8" fails on the space, the semicolon and the equals sign, as
        // does an empty type.
        if (!isAttributeCharacter(c) && c != '/' && c != '*' && c != '\'' && c != '%')
            return false;
    }
    return true;
}

} // namespace

QByteArray encodedTextHeader(const QByteArray &name, const QString &text)
{
    // Text containing "=?" is encoded even when plain, since a reader could take it for an encoded
    // word. With the name "Subject", text of up to 67 characters stays plain (7 + 2 + 67 = 76).
    const bool plain = isPrintableAscii(text) && !text.contains(QLatin1String("=?")) &&
                       name.size() + 2 + text.size() <= lineLimit;
    return name + ": " + (plain ? text.toLatin1() : encodedWords(text));
}

QByteArray mailboxHeader(const QByteArray &name, const QString &displayName, const QString &address)
{
    const QByteArray bracketed = '<' + address.toLatin1() + '>';
    // A blank or whitespace-only name gives the bare address, without angle brackets.
    if (displayName.trimmed().isEmpty())
        return name + ": " + address.toLatin1();
    // Printable ASCII names of up to 40 characters are quoted; longer or non-ASCII names become
    // encoded words.
    const QByteArray phrase = isPrintableAscii(displayName) && displayName.size() <= 40
                                  ? quoted(displayName)
                                  : encodedWords(displayName);
    // The 3 counts ": " and the space before the bracket. An encoded phrase of several words
    // already contains folds, so the address then goes on a line of its own.
    const bool oneLine =
        !phrase.contains('\n') && name.size() + phrase.size() + bracketed.size() + 3 <= lineLimit;
    return name + ": " + phrase + (oneLine ? QByteArray(" ") : fold) + bracketed;
}

QByteArray addressListHeader(const QByteArray &name, const QStringList &addresses)
{
    QByteArray header = name + ": ";
    qsizetype lineLength = header.size();
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QByteArray address = addresses[i].toLatin1();
        // Before an address that would pass 76, the comma ends the line and the fold starts a new
        // one, whose leading space makes lineLength 1. The first address is never folded, however
        // long it is.
        if (i > 0 && lineLength + 2 + address.size() > lineLimit) {
            header += "," + fold;
            lineLength = 1;
        } else if (i > 0) {
            header += ", ";
            lineLength += 2;
        }
        header += address;
        lineLength += address.size();
    }
    return header;
}

QByteArray attachmentContentType(const QByteArray &mimeType, const QString &fileName)
{
    // An empty type, or one with parameters, spaces or other non-token characters, falls back to
    // application/octet-stream.
    const QByteArray type = isToken(mimeType) ? mimeType : QByteArray("application/octet-stream");
    const QByteArray value =
        isPrintableAscii(fileName) ? quoted(fileName) : '"' + encodedWords(fileName) + '"';
    // The name parameter always goes on a folded line of its own.
    return "Content-Type: " + type + ";" + fold + "name=" + value;
}

QByteArray attachmentDisposition(const QString &fileName)
{
    QByteArray header = "Content-Disposition: attachment;" + fold;
    if (isPrintableAscii(fileName))
        return header + "filename=" + quoted(fileName);
    const QList<QByteArray> sections = percentEncodedSections(fileName);
    // One section gives an unnumbered filename*=. More sections give filename*0*=, filename*1*=
    // and so on, with the UTF-8'' prefix (language left empty) only on the first.
    if (sections.size() == 1)
        return header + "filename*=UTF-8''" + sections.first();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        header += "filename*" + QByteArray::number(i) + "*=" + (i == 0 ? "UTF-8''" : "") + sections[i];
        if (i + 1 < sections.size())
            header += ";" + fold;
    }
    return header;
}

QByteArray dateHeader(const QDateTime &moment)
{
    // offsetFromUtc is in seconds: +32400 gives 540 minutes and "+0900", and -16200 gives -270 and
    // "-0430".
    const int offsetMinutes = moment.offsetFromUtc() / 60;
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
                             .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    // The trailing space in the format separates the time from the zone.
    return "Date: " + QLocale::c().toString(moment, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           zone.toLatin1();
}

QByteArray messageIdHeader(const QString &senderAddress)
{
    const qsizetype at = senderAddress.lastIndexOf(QLatin1Char('@'));
    // Uses everything after the last @. With no @ in the sender, a fixed domain under the reserved
    // .invalid top-level domain is used instead.
    const QByteArray domain = at < 0 ? QByteArray("kadomel.invalid") : senderAddress.mid(at + 1).toLatin1();
    // A fresh UUID without braces makes the part before the @ unique for each call.
    return "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain + '>';
}
