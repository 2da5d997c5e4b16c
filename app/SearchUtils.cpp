/*
 * Switches the application-wide busy cursor and writes real numbers as plain decimal text. The
 * cursor functions share Qt's stack of override cursors. Real2Str takes the full text from
 * PlainDecimal, which moves the point of the scientific digits by their exponent, and cuts it
 * after the wanted decimals.
 */
#include "app/SearchUtils.h"

#include <QCursor>
#include <QGuiApplication>

#include <charconv>
#include <cmath>

void CursorBusy() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CursorNotBusy() {
    // Each CursorBusy pushes one cursor and each restore pops one, so of several nested guards the
    // first to end clears the cursor for all.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

namespace {

constexpr int SignificantDigits = 15;

// The value rounded to 15 significant digits, written without an exponent; to_chars, unlike the
// C library's formatting, does not depend on the process's locale.
QString PlainDecimal(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, SignificantDigits - 1);
    const std::string_view scientific(buffer, static_cast<size_t>(result.ptr - buffer));
    // d.dddddddddddddde[+-]x
    const bool negative = scientific.front() == '-';
    const std::string_view mantissa = scientific.substr(negative, scientific.find('e') - negative);
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(scientific.find('e') + 1);
    // from_chars rejects a leading plus sign, so it is skipped.
    std::from_chars(exponentText.data() + (exponentText.front() == '+'),
                    exponentText.data() + exponentText.size(), exponent);
    QString digits =
        QString::fromLatin1(mantissa.substr(0, 1)) + QString::fromLatin1(mantissa.substr(2));
    QString whole;
    QString fraction;
    if (exponent >= 0) {
        // 1e20 has 15 digits and exponent 20: six zeros make the 21 digits of its whole part.
        if (digits.size() <= exponent)
            digits += QString(exponent + 1 - digits.size(), u'0');
        whole = digits.left(exponent + 1);
        fraction = digits.mid(exponent + 1);
    } else {
        whole = QStringLiteral("0");
        // 0.00123 has exponent -3: two zeros go before its digits.
        fraction = QString(-exponent - 1, u'0') + digits;
    }
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString text = negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text;
}

} // namespace

QString Real2Str(double value, uint8_t decimals) {
    const QString text = PlainDecimal(value);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text;
    // A shorter text stays whole: 1.5 with 3 decimals gives "1.5", without padding.
    return text.left(point + 1 + decimals);
}
