// reliability_driver: a copy of the program at another computer, for the reliability tests. It works
// on the database that its arguments name, through the program's own save code, and reports on
// stdout what it did, one line per step.
//
//   reliability_driver save WHERE COPY ROUNDS START_FILE
//       prints "ready", waits until START_FILE exists, then enters ROUNDS rounds of documents
//       (see SaveRounds.h) and prints "end <ms>".
//   reliability_driver edit WHERE STOP_FILE SEED CUSTOMERS CLOSING
//       an editor of delivery notes until STOP_FILE exists: new notes for customers 1..CUSTOMERS
//       dated up to CLOSING (yyyy-MM-dd), and changes of the lines of unbilled notes as they were
//       read a moment before. Prints "ready" after its first save, then per save "saved", "refused
//       <message>" (an invoice run took the note meanwhile), or "error <message>".
//
// WHERE is a folder (SQLite) or postgresql://user:password@host:port/database.
#include "SaveRounds.h"

#include "common/Clock.h"
#include "data/TDMdata.h"
#include "documents/BilledDocuments.h"
#include "documents/DocumentStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

namespace {

QTextStream out(stdout);

void say(const QString &line)
{
    out << line << '\n';
    out.flush();
}

int saveRounds(const QStringList &args)
{
    TDMdata data;
    SaveRounds::open(data, args[2]);
    say(QStringLiteral("ready"));
    while (!QFile::exists(args[5]))
        QThread::usleep(500);
    QElapsedTimer timer;
    timer.start();
    SaveRounds::run(*data.DataDB, args[3].toInt(), args[4].toInt(), out);
    say(QStringLiteral("end %1").arg(timer.elapsed()));
    return 0;
}

class NoteEditor
{
public:
    NoteEditor(TEngineDatabase &db, quint32 seed, int customers, const QDate &closing)
        : m_db(db), m_random(seed), m_customers(customers), m_closing(closing)
    {
        m_options.settings = Numbering::readSettings(db, Numbering::Kind::Nohin);
        m_options.fiscalYearStart = Numbering::readFiscalYearStart(db);
    }

    // One save: a new note, or a change of a stored unbilled one; false when it found none to change.
    bool step()
    {
        if (m_random.bounded(3) == 0)
            return save(newNote());
        const int last = lastKey();
        if (last == 0)
            return false;
        std::optional<DocumentRecord> note =
            DocumentStore::load(m_db, DocumentStore::Kind::Nohin, 1 + int(m_random.bounded(last)));
        if (!note || note->SeikyuKey != 0)
            return false;
        changeLines(*note);
        return save(*note);
    }

private:
    DocumentLine line(int gyo)
    {
        DocumentLine l;
        l.Gyo = gyo;
        l.SyohinNM = QStringLiteral("追加品%1").arg(m_random.bounded(1000));
        l.Suryo = 1 + m_random.bounded(9);
        l.Tani = QStringLiteral("箱");
        l.Tanka = 10 * (1 + m_random.bounded(500));
        l.Kingaku = qint64(*l.Suryo * *l.Tanka);
        return l;
    }

    DocumentRecord newNote()
    {
        DocumentRecord d;
        d.TorihikisakiKey = 1 + int(m_random.bounded(m_customers));
        d.Hiduke = m_closing.addDays(-int(m_random.bounded(20)));
        for (int gyo = 1, n = 1 + int(m_random.bounded(4)); gyo <= n; ++gyo)
            d.lines.append(line(gyo));
        return d;
    }

    // Other amounts and names on every line, and now and then a line more.
    void changeLines(DocumentRecord &note)
    {
        for (DocumentLine &l : note.lines) {
            l.SyohinNM = QStringLiteral("変更品%1").arg(m_random.bounded(1000));
            l.Kingaku = l.Kingaku.value_or(0) + 1 + m_random.bounded(99);
        }
        if (note.lines.size() < 8 && m_random.bounded(2) == 0)
            note.lines.append(line(note.lines.isEmpty() ? 1 : note.lines.last().Gyo + 1));
    }

    bool save(const DocumentRecord &note)
    {
        try {
            DocumentStore::save(m_db, DocumentStore::Kind::Nohin, note, m_options, Clock::now());
            say(QStringLiteral("saved"));
        } catch (const BilledDocuments::ChangedMeanwhile &e) {
            say(QStringLiteral("refused ") + e.message().simplified());
        } catch (const AppError &e) {
            say(QStringLiteral("error ") + e.message().simplified());
        }
        return true;
    }

    int lastKey()
    {
        TEngineQuery q(&m_db);
        q.setSql({QStringLiteral("select max(key) from Nohin")});
        q.Open();
        return q.Field(0).AsInteger();
    }

    TEngineDatabase &m_db;
    QRandomGenerator m_random;
    const int m_customers;
    const QDate m_closing;
    DocumentStore::SaveOptions m_options;
};

int editNotes(const QStringList &args)
{
    TDMdata data;
    SaveRounds::open(data, args[2]);
    NoteEditor editor(*data.DataDB, args[4].toUInt(), args[5].toInt(),
                      QDate::fromString(args[6], QStringLiteral("yyyy-MM-dd")));
    bool ready = false;
    while (!QFile::exists(args[3])) {
        const bool saved = editor.step();
        if (saved && !ready) {
            say(QStringLiteral("ready"));
            ready = true;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 6 && args[1] == QLatin1String("save"))
            return saveRounds(args);
        if (args.size() == 7 && args[1] == QLatin1String("edit"))
            return editNotes(args);
    } catch (const AppError &e) {
        say(QStringLiteral("error ") + e.message().simplified());
        return 1;
    }
    say(QStringLiteral("usage: reliability_driver save WHERE COPY ROUNDS START_FILE | "
                       "edit WHERE STOP_FILE SEED CUSTOMERS CLOSING"));
    return 2;
}
