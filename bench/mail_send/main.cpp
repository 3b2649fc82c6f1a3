// Times sending the invoices of one closing date by mail, as 請求書一括 sends them: each invoice
// prepared (its PDF rendered), handed to a mail server on this computer (Debian's Python with
// aiosmtpd running tests/support/smtp_server.py, plain SMTP on 127.0.0.1), archived and logged in
// one transaction. "send_ms_per_message" is the time of the whole batch over its messages;
// "render_ms_per_pdf" beside it is rendering the same PDFs alone, so that the difference is what
// the message, the server, the archive and the log add. 200 invoices of two lines each; on SQLite
// and on PostgreSQL when KADOMEL_TEST_PG names a server (its tables are dropped). --short: 5.
#include "BenchSupport.h"
#include "data/Engine.h"
#include "data/TDMdata.h"
#include "masters/OwnCompanyStore.h"
#include "report/engine/ReportFonts.h"
#include "sending/DocumentSender.h"

#include <cstdio>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

using namespace bench;

namespace {

const QDate kClosing(2026, 1, 31);

// Customers with an address each, and one invoice of the closing date for every customer.
void fill(TEngineDatabase &db, int invoices)
{
    OwnCompanyRecord company = OwnCompanyStore::loadOrCreate(db);
    company.JisyaNM = QStringLiteral("カドメル商店");
    OwnCompanyStore::save(db, company);
    exec(db,
         QStringLiteral("insert into SeikyuSettei (key, SaibanHouhou, Height, Width, top, \"left\", Syurui) "
                        "values (0, '手入力', 73, 73, 96, 576, '窓付き封筒20行')"));
    const QString series = numberSeries(db, invoices);
    exec(db, QStringLiteral(
                 "insert into Torihikisaki (key, TorihikisakiCD, TorihikisakiNM, Keisyo, Jyusyo1, Mail, "
                 "SeikyuSimebi) select n, n, '株式会社取引先' || n, '御中', '大阪市北区梅田' || n, "
                 "'keiri' || n || '@example.jp', 0 from %1")
                 .arg(series));
    exec(db,
         QStringLiteral("insert into Seikyu (key, SeikyuNo, HakkoYMD, Simebi, TorihikisakiKey, ZenkaiSeikyu, "
                        "Nyukingaku, Tyoseigaku, Hanbaigaku, Seikyugaku, Seq) select n, 'S-' || n, "
                        "'2026-02-03', '2026-01-31', n, 10000, 10000, 0, 300 + n, 300 + n, n from %1")
             .arg(series));
    for (int line = 1; line <= 2; ++line)
        exec(db, QStringLiteral("insert into SeikyuMesai (Key, Gyo, SyohinNM, Suryo, Tani, Tanka, Kingaku) "
                                "select n, %2, '商品' || n, %2, '個', 100, %2 * 100 from %1")
                     .arg(series)
                     .arg(line));
}

// The local mail server, stopped when this goes.
class MailServer
{
public:
    MailServer()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(KADOMEL_SMTP_SERVER), QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--folder"), m_folder.path(), QStringLiteral("--no-tls"),
                         QStringLiteral("--no-auth")});
        if (!m_process.waitForStarted(10000))
            return;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return;
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("ready "))
            m_port = line.mid(6).toInt();
    }
    ~MailServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

void run(const char *engine, const Connect &connect)
{
    const int invoices = sized(200, 5);
    TDMdata data;
    connect(data);
    data.DataDB->Open();
    TEngineDatabase &db = *data.DataDB;
    if (db.dialect() == TEngineDialect::PostgreSQL)
        dropTables(db);
    data.CheckTables();
    fill(db, invoices);
    MailServer server;
    if (server.port() == 0) {
        fail(QStringLiteral("the local mail server did not start (apt-get install python3-aiosmtpd)"));
        return;
    }
    const QList<DocumentRef> documents = DocumentMail::invoicesOfClosingDate(db, kClosing);
    if (documents.size() != invoices)
        fail(QStringLiteral("%1 invoices of the closing date, not %2").arg(documents.size()).arg(invoices));

    QElapsedTimer timer;
    timer.start();
    for (const DocumentRef &document : documents)
        DocumentMail::renderPdf(db, document);
    const double renderMs = timer.nsecsElapsed() / 1e6 / double(documents.size());

    MailSettings settings;
    settings.server.host = QStringLiteral("127.0.0.1");
    settings.server.port = server.port();
    settings.server.security = SmtpSecurity::None;
    settings.server.from = QStringLiteral("office@kadomel.example");
    settings.ownCopy = OwnCopy::Bcc;
    SendBatch batch(db, settings, settings.server);
    timer.start();
    const QList<SendOutcome> outcomes = batch.run(documents);
    const double sendMs = timer.nsecsElapsed() / 1e6 / double(documents.size());
    int sent = 0;
    for (const SendOutcome &outcome : outcomes)
        sent += outcome.result.sent() ? 1 : 0;
    if (sent != invoices)
        fail(SendBatch::summary(outcomes));

    std::printf("engine: %s\n", engine);
    std::printf("render_ms_per_pdf: %.1f\n", renderMs);
    std::printf("send_ms_per_message: %.1f\n", sendMs);
    std::printf("sent: %d\n", sent);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    readMode(app.arguments());
    onEachEngine(run);
    return exitCode();
}
