/*
 * Turns rows of fields into UTF-8 CSV, and takes the formula guard off a single field again.
 * Writing and reading share one test for a formula's start, so the two stay inverse: '=A1 is
 * written as ''=A1 and comes back as '=A1. Change that test for both or neither.
 */
#include "core/file/csvtext.h"

#include <cmath>

namespace {

// Whether the text, past any apostrophes at its start, begins as a
// spreadsheet formula does.
bool startsAsFormula(const QString &text)
{
    int first = 0;
    while (first < text.size() && text.at(first) == QLatin1Char('\''))
        ++first;
    if (first == text.size())
        return false;
    const QChar c = text.at(first);
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
            || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

bool isNumber(const QString &text)
{
    bool number = false;
    const double value = text.toDouble(&number);
    // Qt also parses "-inf" as a number; the finite check leaves such text to be guarded.
    return number && std::isfinite(value);
}

QString csvField(QString field)
{
    // The guard goes in before the quoting, so it ends up inside the quotes: =A1,B1 becomes
    // "'=A1,B1".
    if (startsAsFormula(field) && !isNumber(field))
        field.prepend(QLatin1Char('\''));
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    return QLatin1Char('"') + field.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

QByteArray csvBytes(const QList<QStringList> &lines)
{
    QString text;
    for (const QStringList &line : lines) {
        QStringList fields;
        for (const QString &field : line)
            fields.append(csvField(field));
        text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return text.toUtf8();
}

QString withoutFormulaGuard(const QString &field)
{
    if (field.startsWith(QLatin1Char('\'')) && startsAsFormula(field))
        return field.mid(1);
    return field;
}
