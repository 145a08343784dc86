/*
 * Writes numbers with six significant digits; cells and volumes both go through procedureNumber,
 * so a figure reads alike in either.
 */
#include "core/plate/readablenumbers.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

QString procedureNumber(double value)
{
    const QString general = QString::number(value, 'g', 6);
    // Zero has no exponent and returns here, so the logarithm below never meets it.
    if (!general.contains(QLatin1String("e-")))
        return general;
    // A small volume has the same six digits without an exponent:
    // 0.0000228624, not 2.28624e-05.
    const double rounded = general.toDouble();
    // For 2.28624e-05 the magnitude is -5, giving 5 + 5 = 10 decimals.
    const int magnitude = int(std::floor(std::log10(std::abs(rounded))));
    QString plain = QString::number(rounded, 'f', std::max(0, 5 - magnitude));
    if (plain.contains(QLatin1Char('.'))) {
        while (plain.endsWith(QLatin1Char('0')))
            plain.chop(1);
        if (plain.endsWith(QLatin1Char('.')))
            plain.chop(1);
    }
    return plain;
}

QString readableCell(const QVariant &value)
{
    if (value.userType() == QMetaType::Double)
        return procedureNumber(value.toDouble());
    const QString text = value.toString();
    bool number = false;
    const double read = text.toDouble(&number);
    // Texts such as "nan" and "inf" convert as numbers too; the finite check leaves them as
    // written.
    return number && std::isfinite(read) ? procedureNumber(read) : text;
}

QString ul(double volume)
{
    return procedureNumber(volume) + QStringLiteral(" ul");
}
