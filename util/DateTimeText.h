#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// Times and dates written the way the user's regional settings write them.

// The locale's long time format (hours, minutes and seconds) without the time zone that Qt's
// long format adds: "HH:mm:ss t" gives "HH:mm:ss".
QString LongTimeFormat(const QLocale &Locale);

// Time in the user's long time format, such as 14:05:09 or 2:05:09 PM.
QString TimeToText(const QTime &Time);

// Date in the user's short date format, such as 11.07.2014 or 7/11/14.
QString DateToText(const QDate &Date);
