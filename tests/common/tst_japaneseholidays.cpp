// The national holidays against the lists the Cabinet Office published for 2020–2027, and the
// rules' edge cases; the banks' business days before a due date.
#include "common/JapaneseHolidays.h"

#include <QTest>

namespace {

// The published lists, month*100+day, 振替休日 and 国民の休日 included.
const QList<QPair<int, QList<int>>> &publishedLists()
{
    // Each year pairs with its holidays in ascending date order; for example, 2024's 212 is 12
    // February, the substitute for a Sunday holiday that names() checks.
    static const QList<QPair<int, QList<int>>> lists = {
        {2020, {101, 113, 211, 223, 224, 320, 429, 503, 504, 505, 506, 723, 724, 810, 921, 922, 1103, 1123}},
        {2021, {101, 111, 211, 223, 320, 429, 503, 504, 505, 722, 723, 808, 809, 920, 923, 1103, 1123}},
        {2022, {101, 110, 211, 223, 321, 429, 503, 504, 505, 718, 811, 919, 923, 1010, 1103, 1123}},
        {2023, {101, 102, 109, 211, 223, 321, 429, 503, 504, 505, 717, 811, 918, 923, 1009, 1103, 1123}},
        {2024, {101, 108, 211, 212, 223, 320, 429,  503,  504,  505, 506,
                715, 811, 812, 916, 922, 923, 1014, 1103, 1104, 1123}},
        {2025,
         {101, 113, 211, 223, 224, 320, 429, 503, 504, 505, 506, 721, 811, 915, 923, 1013, 1103, 1123, 1124}},
        {2026, {101, 112, 211, 223, 320, 429, 503, 504, 505, 506, 720, 811, 921, 922, 923, 1012, 1103, 1123}},
        {2027, {101, 111, 211, 223, 321, 322, 429, 503, 504, 505, 719, 811, 920, 923, 1011, 1103, 1123}},
    };
    return lists;
}

} // namespace

class TestJapaneseHolidays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publishedYears_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QList<int>>("days");
        // Each data row is named after its year, so a failing comparison shows which year's list
        // differs.
        for (const auto &[year, days] : publishedLists())
            QTest::addRow("%d", year) << year << days;
    }

    void publishedYears()
    {
        QFETCH(int, year);
        QFETCH(QList<int>, days);
        QList<int> computed;
        // Each holiday is encoded as month*100+day, so 23 November becomes 1123. QCOMPARE on lists
        // checks both length and order, so ofYear must return every holiday once, sorted by date,
        // with nothing extra.
        for (const JapaneseHolidays::Holiday &h : JapaneseHolidays::ofYear(year))
            computed.append(h.date.month() * 100 + h.date.day());
        QCOMPARE(computed, days);
    }

    void names_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("between 敬老の日 and 秋分の日") << QDate(2026, 9, 22) << QStringLiteral("国民の休日");
        QTest::newRow("a Sunday holiday moves to Monday") << QDate(2024, 2, 12) << QStringLiteral("振替休日");
        QTest::newRow("past the golden week's holidays") << QDate(2025, 5, 6) << QStringLiteral("振替休日");
        QTest::newRow("games of 2020") << QDate(2020, 7, 24) << QStringLiteral("スポーツの日");
        QTest::newRow("games of 2021: 山の日") << QDate(2021, 8, 8) << QStringLiteral("山の日");
        QTest::newRow("accession of 2019") << QDate(2019, 5, 1) << QStringLiteral("休日（即位の日）");
        QTest::newRow("2019: between 昭和の日 and 即位の日")
            << QDate(2019, 4, 30) << QStringLiteral("国民の休日");
        QTest::newRow("the emperor's birthday before 2019")
            << QDate(2018, 12, 24) << QStringLiteral("振替休日");
        // An empty name means the date is no holiday. Here 23 December 2019 is a plain Monday.
        QTest::newRow("no emperor's birthday in 2019") << QDate(2019, 12, 23) << QString();
        QTest::newRow("vernal equinox 2099") << QDate(2099, 3, 20) << QStringLiteral("春分の日");
        QTest::newRow("a weekday") << QDate(2026, 12, 11) << QString();
        // A year beyond the computed range gives an empty name, not a failure.
        QTest::newRow("outside the years computed") << QDate(2100, 1, 1) << QString();
    }

    void names()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(JapaneseHolidays::nameOf(date), name);
    }

    void previousBankBusinessDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("expected");
        // A date that is already a business day is returned unchanged, so the search includes the
        // date itself.
        QTest::newRow("a business day stays") << QDate(2026, 12, 11) << QDate(2026, 12, 11);
        QTest::newRow("Saturday to Friday") << QDate(2026, 12, 12) << QDate(2026, 12, 11);
        // 12 January 2026 is a holiday Monday (112 in the 2026 list), so the search steps back
        // over Sunday and Saturday to Friday the 9th.
        QTest::newRow("Monday holiday to Friday") << QDate(2026, 1, 12) << QDate(2026, 1, 9);
        // The 2026 list has no 1231 and the 2027 list has no 102 or 103. Reaching 30 December
        // therefore needs the banks' year-end closing on top of the holidays and the weekend.
        QTest::newRow("the year's end") << QDate(2027, 1, 3) << QDate(2026, 12, 30);
        // From 6 May 2026, the days 5, 4 and 3 May are holidays and 2 May is a Saturday, so the
        // result is Friday 1 May.
        QTest::newRow("golden week") << QDate(2026, 5, 6) << QDate(2026, 5, 1);
        // The dates 23, 22 and 21 September 2026 are holidays and the 20th and 19th fall on a
        // weekend, so the result is Friday the 18th.
        QTest::newRow("silver week") << QDate(2026, 9, 23) << QDate(2026, 9, 18);
    }

    void previousBankBusinessDay()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, expected);
        QCOMPARE(JapaneseHolidays::previousBankBusinessDay(date), expected);
    }
};

// No application object is created, so the holiday code under test must run without one.
QTEST_APPLESS_MAIN(TestJapaneseHolidays)
#include "tst_japaneseholidays.moc"
