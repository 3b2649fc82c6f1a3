#pragma once
// Japan's national holidays (国民の祝日) as the law sets them, computed for the years 2000 to 2099:
// the fixed days, the Monday holidays, the equinox days by the usual formula, 振替休日 (a holiday on
// a Sunday moves to the next day that is no holiday), 国民の休日 (a day between two holidays), and
// the days moved for the Tokyo games of 2020 and 2021 and the accession of 2019. Also the banks'
// business days, on which a due date must fall.
#include <QDate>
#include <QList>
#include <QString>

namespace JapaneseHolidays {

struct Holiday
{
    QDate date;
    QString name; // 元日, 成人の日, …, 振替休日, 国民の休日
};

// The year's holidays in date order; empty outside 2000–2099.
QList<Holiday> ofYear(int year);
// The holiday's name, or an empty text for a day that is none.
QString nameOf(const QDate &date);
bool isHoliday(const QDate &date);

// Banks are closed on Saturdays, Sundays, holidays and from December 31 to January 3.
bool isBankBusinessDay(const QDate &date);
// The date itself when banks are open on it, else the latest earlier day on which they are.
QDate previousBankBusinessDay(const QDate &date);

} // namespace JapaneseHolidays
