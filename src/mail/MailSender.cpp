/*
 * Sends one MailMessage over SMTP with libcurl and turns the outcome into a MailSendResult. send
 * first checks the settings and addresses without touching the network. It then builds one easy
 * handle: the connection options, the envelope sender and recipients, the message headers, and a
 * MIME body of one UTF-8 text part followed by one base64 part per attachment. The recipient list,
 * header list, MIME tree and error buffer are locals of send and must stay alive until
 * curl_easy_perform returns, because libcurl keeps pointers to them rather than copies. The
 * CURLcode and libcurl's error text are then mapped to a Kind with a Japanese message.
 */
#include "mail/MailSender.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "mail/MailAddress.h"
#include "mail/MailHeaders.h"

#include <curl/curl.h>
#include <memory>

namespace {

// Deleter for the three libcurl types held by unique_ptr; overload resolution picks the matching
// free function, so each alias below releases its object the way libcurl requires.
struct CurlFree
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlFree>;
using CurlMime = std::unique_ptr<curl_mime, CurlFree>;
using CurlList = std::unique_ptr<curl_slist, CurlFree>;

// libcurl's global set-up is not thread-safe and must happen once, before the first handle.
void initialiseCurlOnce()
{
    // A function-local static is initialised once, on the first call, even with several threads;
    // later calls only re-read the stored result, so a failed initialisation throws again on every
    // send rather than being retried.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        throw AppError(QStringLiteral("メール送信の準備ができませんでした (libcurl の初期化に失敗)"));
}

void append(CurlList &list, const QByteArray &line)
{
    // curl_slist_append returns the head of the list, which is the existing head when the list
    // already has items; releasing before reset keeps reset from freeing the very list it is about
    // to hold again. On failure the list is left as it was and still owned.
    curl_slist *grown = curl_slist_append(list.get(), line.constData());
    if (!grown)
        throw std::bad_alloc();
    (void)list.release();
    list.reset(grown);
}

// The text after the first colon and the one space following it: "Content-Type: text/plain" gives
// "text/plain".
QByteArray headerValue(const QByteArray &line)
{
    return line.mid(line.indexOf(':') + 2);
}

// Mail programs expect the text's lines to end in CRLF.
QByteArray bodyBytes(const QString &body)
{
    // CRLF is first folded to LF so that existing pairs are not doubled: "a\r\nb\nc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc"; a lone CR is left as it is.
    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text.toUtf8();
}

void addTextPart(curl_mime *mime, const QString &body)
{
    // The bytes die at return, which is harmless because curl_mime_data copies the data it is
    // given.
    const QByteArray bytes = bodyBytes(body);
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_data(part, bytes.constData(), static_cast<size_t>(bytes.size()));
    curl_mime_type(part, "text/plain; charset=UTF-8");
    // Base64 keeps the UTF-8 text intact through servers that accept only 7-bit lines.
    curl_mime_encoder(part, "base64");
}

// libcurl writes a file name given to curl_mime_filename as raw UTF-8, which older mail programs
// show garbled: the part's type and disposition are written here, encoded, instead.
void addAttachmentPart(curl_mime *mime, const MailAttachment &attachment)
{
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_data(part, attachment.bytes.constData(), static_cast<size_t>(attachment.bytes.size()));
    // attachmentContentType builds a whole header line with the encoded file name; only its value
    // is passed, since curl_mime_type writes the "Content-Type:" name itself.
    curl_mime_type(part,
                   headerValue(attachmentContentType(attachment.mimeType, attachment.fileName)).constData());
    curl_mime_encoder(part, "base64");
    CurlList headers;
    append(headers, attachmentDisposition(attachment.fileName));
    // The last argument hands the list to libcurl, which frees it with the part; release keeps
    // CurlList from freeing it a second time.
    curl_mime_headers(part, headers.release(), 1);
}

CurlMime buildMime(CURL *curl, const MailMessage &message)
{
    // The tree belongs to this handle and is attached later by CURLOPT_MIMEPOST in send; the text
    // part always comes first, even when the body is empty.
    CurlMime mime(curl_mime_init(curl));
    addTextPart(mime.get(), message.body);
    for (const MailAttachment &attachment : message.attachments)
        addAttachmentPart(mime.get(), attachment);
    return mime;
}

// Bcc addresses are never written here: they reach the server only through the envelope list of
// buildRecipients. Cc appears only when it has addresses; To is always written because
// checkBeforeSending refuses a message without one.
CurlList buildHeaders(const MailMessage &message, const QString &from)
{
    CurlList headers;
    append(headers, dateHeader(Clock::now()));
    append(headers, mailboxHeader("From", message.fromName, from));
    append(headers, addressListHeader("To", message.to));
    if (!message.cc.isEmpty())
        append(headers, addressListHeader("Cc", message.cc));
    append(headers, encodedTextHeader("Subject", message.subject));
    // The Message-ID is derived from the header sender `from`, not from the envelope sender.
    append(headers, messageIdHeader(from));
    return headers;
}

// One angle-bracketed entry per address for RCPT TO, in the order to, cc, bcc; an address given
// twice appears twice.
CurlList buildRecipients(const MailMessage &message)
{
    CurlList recipients;
    for (const QString &address : message.envelopeRecipients())
        append(recipients, '<' + address.toLatin1() + '>');
    return recipients;
}

void setConnection(CURL *curl, const SmtpServer &server)
{
    // libcurl copies string options, so the temporaries from toUtf8 and toLocal8Bit below may die
    // right after each call.
    curl_easy_setopt(curl, CURLOPT_URL, server.curlUrl().constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl's timeouts from relying on signals, as a multithreaded program requires.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS is required, never merely tried: a server (or someone in between) that does not
    // offer it ends the transfer before the password or the message is sent in the clear.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     server.security == SmtpSecurity::None ? long(CURLUSESSL_NONE) : long(CURLUSESSL_ALL));
    // Peer and host checks stay on in every security mode; VERIFYHOST 2 requires the certificate
    // to name the host of the URL.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, server.caFile.toLocal8Bit().constData());
    // Without a user name no login is attempted, whatever the password holds.
    if (!server.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.toUtf8().constData());
    }
    // A zero or negative timeout falls back to 30 seconds; the one value bounds connecting, each
    // server reply, and a stall.
    const long seconds = server.timeoutSeconds > 0 ? server.timeoutSeconds : 30;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    // A transfer that stalls (less than a byte a second for that long) is given up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
}

MailSendResult failure(MailSendResult::Kind kind, const QString &message)
{
    return MailSendResult{kind, message};
}

// `detail` is libcurl's error text; it is quoted only where no more specific wording is given.
MailSendResult resultOf(CURLcode code, const QString &detail, const SmtpServer &server)
{
    using Kind = MailSendResult::Kind;
    switch (code) {
    case CURLE_OK:
        return MailSendResult{Kind::Sent, QString()};
    case CURLE_LOGIN_DENIED:
        return failure(
            Kind::LoginDenied,
            QStringLiteral(
                "メールサーバーにログインできませんでした (ユーザー名またはパスワードが違います)"));
    case CURLE_COULDNT_RESOLVE_HOST:
        return failure(Kind::Unreachable, QStringLiteral("メールサーバー %1 が見つかりませんでした "
                                                         "(サーバー名とネットワークを確かめてください)")
                                              .arg(server.host));
    case CURLE_COULDNT_CONNECT:
        return failure(Kind::Unreachable,
                       QStringLiteral("メールサーバー %1 のポート %2 に接続できませんでした "
                                      "(サーバー名・ポート番号・ネットワークを確かめてください)")
                           .arg(server.host)
                           .arg(server.port));
    case CURLE_OPERATION_TIMEDOUT:
        return failure(Kind::Unreachable,
                       QStringLiteral("メールサーバー %1 から応答がありませんでした").arg(server.host));
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return failure(Kind::Certificate, QStringLiteral("メールサーバー %1 の証明書を確認できませんでした "
                                                         "(証明書が別のサーバーのものか、信頼されていません)")
                                              .arg(server.host));
    case CURLE_USE_SSL_FAILED:
        return failure(
            Kind::Failed,
            QStringLiteral("メールサーバー %1 が暗号化 (STARTTLS) に対応していません").arg(server.host));
    case CURLE_SSL_CONNECT_ERROR:
        return failure(Kind::Failed,
                       QStringLiteral("メールサーバー %1 と暗号化した接続ができませんでした (%2)")
                           .arg(server.host, detail));
    // The error text is searched for the SMTP command and reply code. The 530 test must come
    // before the general MAIL test, otherwise a missing login would be reported as a refused
    // sender address.
    case CURLE_SEND_ERROR:
        // 530: the server takes mail only from a user logged in.
        if (detail.contains(QLatin1String("MAIL")) && detail.contains(QLatin1String("530")))
            return failure(Kind::LoginDenied, QStringLiteral("メールサーバーにログインが必要です "
                                                             "(ユーザー名とパスワードを設定してください)"));
        if (detail.contains(QLatin1String("RCPT")))
            return failure(Kind::RecipientRefused,
                           QStringLiteral("メールサーバーが宛先を受け付けませんでした (%1)").arg(detail));
        if (detail.contains(QLatin1String("MAIL")))
            return failure(
                Kind::RecipientRefused,
                QStringLiteral("メールサーバーが送信元アドレスを受け付けませんでした (%1)").arg(detail));
        // Any other send error falls through to the general Failed message below.
        break;
    default:
        break;
    }
    return failure(Kind::Failed, QStringLiteral("メールを送れませんでした (%1)").arg(detail));
}

// Refuses what must not reach the server: unusable settings, malformed addresses.
MailSendResult checkBeforeSending(const SmtpServer &server, const MailMessage &message, const QString &from)
{
    // Settings are checked first, so a bad setting is reported even when an address is also wrong.
    try {
        checkSmtpServer(server);
    } catch (const AppError &e) {
        return failure(MailSendResult::Kind::BadSettings, e.message());
    }
    // Only To is required: a message whose recipients are all in Cc or Bcc is refused here.
    if (message.to.isEmpty())
        return failure(MailSendResult::Kind::BadAddress,
                       QStringLiteral("宛先のメールアドレスが指定されていません"));
    try {
        checkMailAddresses(QStringList{from} + message.envelopeRecipients());
    } catch (const AppError &e) {
        return failure(MailSendResult::Kind::BadAddress, e.message());
    }
    // Kind::Sent here only means that nothing was refused; send goes on to connect.
    return MailSendResult{MailSendResult::Kind::Sent, QString()};
}

} // namespace

namespace MailSender {

MailSendResult send(const SmtpServer &server, const MailMessage &message)
{
    // The message's own sender wins and an empty one falls back to the settings' sender; this
    // `from` is what gets checked and written in From.
    const QString from = message.from.isEmpty() ? server.from : message.from;
    const MailSendResult checked = checkBeforeSending(server, message, from);
    if (!checked.sent())
        return checked;

    // libcurl is not touched until the checks pass, so a refused message needs no global set-up.
    initialiseCurlOnce();
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return failure(MailSendResult::Kind::Failed, QStringLiteral("メール送信の準備ができませんでした"));
    setConnection(curl.get(), server);
    // The SMTP envelope sender is always the settings' address, while the From header carries
    // `from`.
    const QByteArray envelopeFrom = '<' + server.from.toLatin1() + '>';
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, envelopeFrom.constData());
    // These locals are declared before curl_easy_perform and destroyed only after it, which
    // libcurl needs because it keeps just pointers to them.
    const CurlList recipients = buildRecipients(message);
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());
    const CurlList headers = buildHeaders(message, from);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    const CurlMime mime = buildMime(curl.get(), message);
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl_easy_perform(curl.get());
    // libcurl's own error text is preferred when it wrote one; otherwise the generic text for the
    // code is used.
    const QString detail = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(code));
    return resultOf(code, detail, server);
}

} // namespace MailSender
