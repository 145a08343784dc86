/*
 * Turns the bytes of a CSV file into text and picks its field separator. The encoding is taken
 * from a byte order mark or, without one, from the pattern of zero bytes at the start; anything
 * else must be UTF-8. Malformed input is refused with a message instead of being filled with
 * replacement characters. The separator is chosen in a separate step, from text already decoded.
 */
#include "core/file/csvdecode.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CsvDecode", text);
}

// The line of the text that the character at index is on, counted as a
// CsvReader counts them: a line ends with CR LF, LF or CR.
template <typename Text>
int lineAt(const Text &text, int index)
{
    // A CR followed by LF is passed over and the LF counted, so the pair makes one line. Nothing
    // at or after index is read.
    int line = 1;
    for (int i = 0; i < index; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= index || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// The index of the first byte that does not belong to well-formed UTF-8
// (no overlong forms, no surrogates, nothing past U+10FFFF), or -1.
int firstInvalidUtf8(const QByteArray &bytes)
{
    // Read as unsigned, since bytes from 0x80 up would compare as negative where char is signed.
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const int size = bytes.size();
    for (int i = 0; i < size;) {
        const uchar lead = data[i];
        int length = 0;
        // The range allowed for the second byte, narrowed below for some lead bytes. E0 80 80, an
        // overlong form, fails because E0 needs at least A0 next.
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        // The bytes end inside a character. As with a bad later byte, the index of its lead byte
        // is returned.
        if (i + length > size)
            return i;
        for (int k = 1; k < length; ++k) {
            const uchar next = data[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return i;
        }
        i += length;
    }
    return -1;
}

} // namespace

// On failure error is set and text may already be overwritten, so use text only when the result is
// true. Empty input gives an empty text and true.
bool decodedCsv(const QByteArray &bytes, const QString &kind, QString *text, QString *error)
{
    // Past the end this gives 0x100, which equals no byte, so the tests for a mark need no size
    // check.
    const auto byte = [&bytes](int i) { return i < bytes.size() ? uchar(bytes.at(i)) : 0x100; };
    int utf16 = 0; // 1 little-endian, 2 big-endian
    int skipped = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        skipped = 3;
    } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
        utf16 = 1;
        skipped = 2;
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
        utf16 = 2;
        skipped = 2;
    } else if (bytes.size() >= 4 && byte(0) != 0 && byte(1) == 0 && byte(2) != 0 && byte(3) == 0) {
        // No mark, but the first two characters have a zero high byte, as in 41 00 42 00 for "AB".
        utf16 = 1;
    } else if (bytes.size() >= 4 && byte(0) == 0 && byte(1) != 0 && byte(2) == 0 && byte(3) != 0) {
        utf16 = 2;
    }
    if (utf16 == 0) {
        // A view into bytes without a copy, starting after the mark.
        const QByteArray body = QByteArray::fromRawData(bytes.constData() + skipped, bytes.size() - skipped);
        const int invalid = firstInvalidUtf8(body);
        if (invalid >= 0) {
            *error = tr("The %1 is not UTF-8 or UTF-16 text: line %2 holds the byte 0x%3, which is no "
                        "character there; save the %1 as UTF-8")
                             .arg(kind)
                             .arg(lineAt(body.constData(), invalid))
                             .arg(uchar(body.at(invalid)), 2, 16, QLatin1Char('0'));
            return false;
        }
        // With its size: a NUL byte must not end the text.
        *text = QString::fromUtf8(body.constData(), body.size());
    } else {
        if ((bytes.size() - skipped) % 2 != 0) {
            *error = tr("The %1 is not UTF-16 text: it ends in half a character").arg(kind);
            return false;
        }
        text->resize((bytes.size() - skipped) / 2);
        for (int k = 0; k < text->size(); ++k) {
            const int first = skipped + 2 * k;
            // Put together by shifting, so the machine's own byte order does not matter.
            const ushort low = uchar(bytes.at(utf16 == 1 ? first : first + 1));
            const ushort high = uchar(bytes.at(utf16 == 1 ? first + 1 : first));
            (*text)[k] = QChar(ushort(high << 8 | low));
        }
        for (int k = 0; k < text->size(); ++k) {
            const QChar c = text->at(k);
            const bool paired = c.isHighSurrogate() && k + 1 < text->size() && text->at(k + 1).isLowSurrogate();
            if (paired) {
                // Steps over the second half, which would otherwise be refused as unpaired.
                ++k;
            } else if (c.isSurrogate()) {
                *error = tr("The %1 is not UTF-16 text: line %2 holds half of a character").arg(kind).arg(lineAt(*text, k));
                return false;
            }
        }
    }
    // NUL is valid in both encodings and passes the checks above.
    const int nul = text->indexOf(QChar(0));
    if (nul >= 0) {
        *error = tr("The %1 is no text: line %2 holds a NUL byte").arg(kind).arg(lineAt(*text, nul));
        return false;
    }
    return true;
}

// Judges by the first line with a candidate outside quotes; earlier lines without one, such as a
// title, are passed over.
QChar csvSeparatorOf(const QString &text)
{
    const QChar candidates[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    int counts[3] = {0, 0, 0};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            // A doubled quote switches twice and so changes nothing.
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            if (counts[0] + counts[1] + counts[2] > 0)
                break;
        } else if (!quoted) {
            for (int k = 0; k < 3; ++k)
                counts[k] += c == candidates[k] ? 1 : 0;
        }
    }
    // The first of equal counts wins, so a tie goes to the earlier candidate and a text without
    // separators gives the comma.
    const int most = int(std::max_element(counts, counts + 3) - counts);
    return candidates[most];
}

