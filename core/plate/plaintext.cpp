/*
 * Finds the characters that XML 1.0 cannot carry and quotes texts for messages. xmlCharacterLength
 * judges the character at one index by its UTF-16 units, and the scans below it copy, skip or name
 * a character by the length it returns.
 */
#include "core/plate/plaintext.h"

namespace {

// A character as a message names it: U+0001, U+200B.
QString codePointName(uint code)
{
    return QStringLiteral("U+") + QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

int xmlCharacterLength(const QString &text, int i)
{
    const ushort unit = text.at(i).unicode();
    if (QChar::isHighSurrogate(unit))
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 0;
    if (QChar::isLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF)
        return 0;
    if (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r')
        return 0;
    return 1;
}

QString unwritableCharacter(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const int length = xmlCharacterLength(text, i);
        if (length == 0)
            return codePointName(text.at(i).unicode());
        // The loop adds 1 itself: a pair at index 4 moves i to 5 here and on to 6.
        i += length - 1;
    }
    return QString();
}

QString textStart(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    // A cut inside a pair would leave a lone surrogate: if unit 10 of a limit of 10 opens a pair,
    // 9 units are kept.
    const int kept = text.at(length - 1).isHighSurrogate() ? length - 1 : length;
    return text.left(kept) + QStringLiteral("...");
}

QString visibleText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const int length = xmlCharacterLength(text, i);
        const uint code = length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const QChar::Category category = QChar::category(code);
        // Tab and line breaks have length 1 but are controls by category, so a line feed becomes
        // U+000A.
        if (length == 0 || category == QChar::Other_Control || category == QChar::Other_Format) {
            shown += codePointName(code);
            continue;
        }
        shown.append(text.constData() + i, length);
        i += length - 1;
    }
    return shown;
}
