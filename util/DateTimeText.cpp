/*
 * Turns times and dates into text by the system locale, cutting the zone fields out of the long
 * time format before the time is written with it.
 */
#include "util/DateTimeText.h"

namespace {

// Drops every time-zone field ("t" to "tttt" outside quotes) with the blanks that separate it
// from the rest.
QString WithoutTimeZone(const QString &Format) {
    QString result;
    result.reserve(Format.size());
    bool quoted = false;
    for (qsizetype i = 0; i < Format.size(); ++i) {
        const QChar ch = Format[i];
        // A doubled quote toggles twice and leaves the state as it was.
        if (ch == u'\'')
            quoted = !quoted;
        if (quoted || ch != u't') {
            result += ch;
            continue;
        }
        while (!result.isEmpty() && result.back() == u' ')
            result.chop(1);
        while (i + 1 < Format.size() && Format[i + 1] == u't')
            ++i;
        // With nothing kept so far, the blanks after the field go too: "t HH:mm" gives "HH:mm"
        // without a leading blank.
        if (result.isEmpty()) {
            while (i + 1 < Format.size() && Format[i + 1] == u' ')
                ++i;
        }
    }
    return result;
}

} // namespace

QString LongTimeFormat(const QLocale &Locale) {
    return WithoutTimeZone(Locale.timeFormat(QLocale::LongFormat));
}

QString TimeToText(const QTime &Time) {
    const QLocale locale = QLocale::system();
    return locale.toString(Time, LongTimeFormat(locale));
}

QString DateToText(const QDate &Date) {
    return QLocale::system().toString(Date, QLocale::ShortFormat);
}
