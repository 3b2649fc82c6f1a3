#include "common/JapaneseHolidays.h"

#include <algorithm>
#include <cmath>

namespace JapaneseHolidays {

namespace {

constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2099;

// The n-th Monday of the month (n from 1).
QDate nthMonday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    const int toMonday = (Qt::Monday - first.dayOfWeek() + 7) % 7;
    return first.addDays(toMonday + 7 * (n - 1));
}

// The equinox days by the formula the Cabinet Office's announcements follow for 1980–2099.
int equinoxDay(int year, double base)
{
    const int since = year - 1980;
    return int(std::floor(base + 0.242194 * since - std::floor(since / 4.0)));
}

// The days the law names, before 振替休日 and 国民の休日 are added.
QList<Holiday> namedDays(int year)
{
    QList<Holiday> days;
    auto add = [&days](const QDate &date, const char *name) { days.append({date, QString::fromUtf8(name)}); };
    add(QDate(year, 1, 1), "元日");
    add(nthMonday(year, 1, 2), "成人の日");
    add(QDate(year, 2, 11), "建国記念の日");
    if (year >= 2020)
        add(QDate(year, 2, 23), "天皇誕生日");
    add(QDate(year, 3, equinoxDay(year, 20.8431)), "春分の日");
    add(QDate(year, 4, 29), year >= 2007 ? "昭和の日" : "みどりの日");
    add(QDate(year, 5, 3), "憲法記念日");
    if (year >= 2007)
        add(QDate(year, 5, 4), "みどりの日");
    add(QDate(year, 5, 5), "こどもの日");
    if (year == 2019) {
        add(QDate(2019, 5, 1), "休日（即位の日）");
        add(QDate(2019, 10, 22), "休日（即位礼正殿の儀の行われる日）");
    }
    // The games of 2020 and 2021 moved 海の日, スポーツの日 and 山の日 by their own laws.
    if (year == 2020) {
        add(QDate(2020, 7, 23), "海の日");
        add(QDate(2020, 7, 24), "スポーツの日");
        add(QDate(2020, 8, 10), "山の日");
    } else if (year == 2021) {
        add(QDate(2021, 7, 22), "海の日");
        add(QDate(2021, 7, 23), "スポーツの日");
        add(QDate(2021, 8, 8), "山の日");
    } else {
        add(year >= 2003 ? nthMonday(year, 7, 3) : QDate(year, 7, 20), "海の日");
        if (year >= 2016)
            add(QDate(year, 8, 11), "山の日");
        add(nthMonday(year, 10, 2), year >= 2020 ? "スポーツの日" : "体育の日");
    }
    add(year >= 2003 ? nthMonday(year, 9, 3) : QDate(year, 9, 15), "敬老の日");
    add(QDate(year, 9, equinoxDay(year, 23.2488)), "秋分の日");
    add(QDate(year, 11, 3), "文化の日");
    add(QDate(year, 11, 23), "勤労感謝の日");
    if (year <= 2018)
        add(QDate(year, 12, 23), "天皇誕生日");
    std::sort(days.begin(), days.end(), [](const Holiday &a, const Holiday &b) { return a.date < b.date; });
    return days;
}

bool contains(const QList<Holiday> &days, const QDate &date)
{
    return std::any_of(days.cbegin(), days.cend(), [&date](const Holiday &h) { return h.date == date; });
}

// A day that is no holiday but lies between two holidays is one itself (a Sunday stays a Sunday).
QList<Holiday> sandwichedDays(const QList<Holiday> &days)
{
    QList<Holiday> added;
    for (qsizetype i = 0; i + 1 < days.size(); ++i) {
        const QDate between = days[i].date.addDays(1);
        if (days[i + 1].date == between.addDays(1) && !contains(days, between) &&
            between.dayOfWeek() != Qt::Sunday)
            added.append({between, QStringLiteral("国民の休日")});
    }
    return added;
}

// A holiday on a Sunday makes the next day that is no holiday a holiday (from 2007; before, the
// Monday after it).
QList<Holiday> substituteDays(const QList<Holiday> &days)
{
    QList<Holiday> added;
    for (const Holiday &h : days) {
        if (h.date.dayOfWeek() != Qt::Sunday)
            continue;
        QDate next = h.date.addDays(1);
        while (h.date.year() >= 2007 && contains(days, next))
            next = next.addDays(1);
        if (!contains(days, next))
            added.append({next, QStringLiteral("振替休日")});
    }
    return added;
}

} // namespace

QList<Holiday> ofYear(int year)
{
    if (year < kFirstYear || year > kLastYear)
        return {};
    QList<Holiday> days = namedDays(year);
    days += sandwichedDays(days);
    days += substituteDays(days);
    std::sort(days.begin(), days.end(), [](const Holiday &a, const Holiday &b) { return a.date < b.date; });
    return days;
}

QString nameOf(const QDate &date)
{
    for (const Holiday &h : ofYear(date.year()))
        if (h.date == date)
            return h.name;
    return {};
}

bool isHoliday(const QDate &date)
{
    return !nameOf(date).isEmpty();
}

bool isBankBusinessDay(const QDate &date)
{
    if (date.dayOfWeek() >= Qt::Saturday)
        return false;
    if ((date.month() == 12 && date.day() == 31) || (date.month() == 1 && date.day() <= 3))
        return false;
    return !isHoliday(date);
}

QDate previousBankBusinessDay(const QDate &date)
{
    QDate day = date;
    while (day.isValid() && !isBankBusinessDay(day))
        day = day.addDays(-1);
    return day;
}

} // namespace JapaneseHolidays
