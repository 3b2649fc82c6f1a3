// INSERT and UPDATE texts built from a column list, the schema's column lists they are built from, and
// the records' columns: who keeps which, and a record as the texts of CSV files.
#include "billing/PaymentStore.h"
#include "data/RecordColumns.h"
#include "data/Records.h"
#include "data/RowStatements.h"
#include "data/SqlText.h"
#include "masters/CustomerStore.h"
#include "masters/ProductStore.h"

#include <QTest>

// Qt data-driven tests check four things: RowStatements builds INSERT and UPDATE texts whose named
// parameters, as SqlText::toPositional reads them, follow the column order; schemaColumns lists a
// table's columns minus the left-out ones; Records::keptBy lists the columns of one keeper; and
// the stores' column maps turn records into texts and back. Each _data slot fills rows that QTest
// runs through the slot of the same name, where QFETCH reads the values by column name. The last
// test checks that building a column map with a column the table lacks throws std::logic_error.
class TestRowStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each statement names every column once and binds it as the parameter of its name, in order.
    void statements_data()
    {
        // The row values must follow these columns in this order, and statements() fetches them by
        // these exact names.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("params");
        const QStringList ab{"a", "b"};
        QTest::addRow("insert") << RowStatements::insertSql("T", ab) << "insert into T (a, b) values (:a, :b)"
                                << ab;
        QTest::addRow("insert of one column") << RowStatements::insertSql("T", {"Key"})
                                              << "insert into T (Key) values (:Key)" << QStringList{"Key"};
        // Set columns come before key columns, so the expected parameter order is a, b and then
        // key.
        QTest::addRow("update") << RowStatements::updateSql("T", ab, {"key"})
                                << "update T set a = :a, b = :b where key = :key"
                                << QStringList{"a", "b", "key"};
        // Several key columns are joined with "and" in the order given, and their parameters
        // follow the set column's.
        QTest::addRow("update by two columns")
            << RowStatements::updateSql("Nyukin", {"Nyukingaku"}, {"Key", "SeikyuKey"})
            << "update Nyukin set Nyukingaku = :Nyukingaku where Key = :Key and SeikyuKey = :SeikyuKey"
            << QStringList{"Nyukingaku", "Key", "SeikyuKey"};
        // "left" is a reserved word on PostgreSQL: the column is quoted, its parameter is not.
        QTest::addRow("reserved column in insert")
            << RowStatements::insertSql("S", {"top", "left"})
            << "insert into S (top, \"left\") values (:top, :left)" << QStringList{"top", "left"};
        QTest::addRow("reserved column in update")
            << RowStatements::updateSql("S", {"left"}, {"key"})
            << "update S set \"left\" = :left where key = :key" << QStringList{"left", "key"};
    }
    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, params);
        QCOMPARE(sql, expected);
        // The params list holds names in the order they appear in the text, so matching it shows
        // each column is bound once and in order.
        QCOMPARE(SqlText::toPositional(sql).params, params);
    }

    void schemaColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("except");
        QTest::addColumn<QStringList>("columns");
        // With nothing left out, every column comes back in schema order, and QCOMPARE on lists
        // makes that order part of the check.
        QTest::addRow("whole table") << "Syohin" << QStringList{}
                                     << QStringList{"SyohinCD", "SyohinNM", "Kikaku", "Tani", "Tanka"};
        // "SYOHIN" still finds the Syohin table, and "syohincd" still removes SyohinCD, so both
        // lookups ignore case.
        QTest::addRow("table name in another case")
            << "SYOHIN" << QStringList{"syohincd"} << QStringList{"SyohinNM", "Kikaku", "Tani", "Tanka"};
        QTest::addRow("several left out, in any case")
            << "MitumoriMesai" << QStringList{"KEY", "gyo", "Kingaku"}
            << QStringList{"SyohinNM", "Kikaku", "Suryo", "Tani", "Tanka"};
        QTest::addRow("settings with the reserved column")
            << "RyosyusyouSettei" << QStringList{"key", "Height", "Width"}
            << QStringList{"SaibanHouhou", "Fuka1", "Fuka2", "Fuka3", "top", "left", "Syurui"};
        // A table the schema does not know gives an empty list instead of failing.
        QTest::addRow("unknown table") << "Nothing" << QStringList{} << QStringList{};
    }
    void schemaColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, except);
        QFETCH(QStringList, columns);
        QCOMPARE(RowStatements::schemaColumns(table, except), columns);
    }

    // The program's own columns are what no window or import writes; the carried amounts are the
    // invoice run's once a customer has an invoice.
    void keepers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("keeper");
        QTest::addColumn<QStringList>("columns");
        // The keeper travels as an int because the data column is declared int, and keepers()
        // casts it back to Schema::Keeper.
        const int program = int(Schema::Keeper::Program);
        QTest::addRow("customer's own") << "Torihikisaki" << program << QStringList{"key", "TorokuYMD"};
        QTest::addRow("customer's carried amounts") << "Torihikisaki" << int(Schema::Keeper::InvoiceRun)
                                                    << QStringList{"Kisyuzan", "ZenkaiSeikyuGaku"};
        // An empty list means the program itself keeps none of Syohin's columns.
        QTest::addRow("product: all the user's") << "Syohin" << program << QStringList{};
        QTest::addRow("payment's own")
            << "Nyukin" << program << QStringList{"key", "RyosyuNo",  "NyukinY",   "NyukinM",
                                                  "Seq", "SeikyuKey", "TorokuYMD", "KosinYMD"};
        QTest::addRow("delivery note's own")
            << "Nohin" << program
            << QStringList{"key", "NohinNo", "HidukeY", "HidukeM", "Seq", "SeikyuKey", "KosinYMD"};
    }
    void keepers()
    {
        QFETCH(QString, table);
        QFETCH(int, keeper);
        QFETCH(QStringList, columns);
        // The pointer from Schema::table is dereferenced without a check, so every row must name a
        // table the schema has.
        QCOMPARE(Records::keptBy(*Schema::table(table), Schema::Keeper(keeper)), columns);
    }

    // A record as texts and back gives the same texts: numbers, a time stamp, an empty price.
    void recordTexts()
    {
        CustomerRecord c;
        c.key = 12;
        c.TorihikisakiCD = 305;
        c.TorihikisakiNM = QStringLiteral("山田商店");
        c.Kisyuzan = -1500;
        c.TorokuYMD = QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7));
        const QStringList names{"key", "TorihikisakiCD", "TorihikisakiNM", "Kisyuzan", "TorokuYMD", "Mail"};
        // Mail is never set, so its text comes out empty.
        const QStringList texts = CustomerStore::columns().texts(c, names);
        // A negative amount keeps its sign, and the time stamp is written as 2024/03/05 09:08:07,
        // with the year first and a zero before each one-digit part.
        QCOMPARE(texts, (QStringList{"12", "305", "山田商店", "-1500", "2024/03/05 09:08:07", ""}));
        // fromTexts builds a record from the names and texts, and writing it out again must give
        // the very same texts.
        QCOMPARE(CustomerStore::columns().texts(CustomerStore::columns().fromTexts(names, texts), names),
                 texts);

        const QStringList productNames{"SyohinCD", "Tanka", "ZeiRitu"};
        // The loop runs once with a price of 12.5 and once with no price, which is written as an
        // empty text.
        for (const std::optional<double> price : {std::optional<double>(12.5), std::optional<double>()}) {
            const ProductRecord p{7, {}, {}, {}, price, std::nullopt};
            const QStringList productTexts = ProductStore::columns().texts(p, productNames);
            QCOMPARE(productTexts, (QStringList{"7", price ? "12.5" : "", ""}));
            const ProductRecord back = ProductStore::columns().fromTexts(productNames, productTexts);
            // Comparing the optionals passes when both are empty or when both hold 12.5.
            QVERIFY(back.Tanka == price);
            QVERIFY(!back.ZeiRitu);
        }
    }

    // A member mapped to a column the table does not have stops at once.
    void unknownColumnRefused()
    {
        using P = PaymentRecord;
        // The check runs when the map is built, so the constructor itself throws because the
        // payment table has no column "NyukinGaku2".
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 RecordColumns<P>(Records::payment(), {{"NyukinGaku2", &P::Nyukingaku}}));
    }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application, and the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestRowStatements)
#include "tst_rowstatements.moc"
