/*
 * Packs cell changes into two byte strings, one telling where the cells lie and one what they
 * hold, with a side list for values of other types. The constructor sorts the cells, then writes a
 * run wherever the rows break off and a tagged value or a repeat count for the values. Unpacking
 * lays out the cells from the runs first and then fills them by position, so both directions must
 * agree on the order and on what follows each tag.
 */
#include "core/plate/packedchanges.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// How a value is packed.
enum Tag : char { Repeated, Invalid, Number, NullText, Text, Other };

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02, and a count below 128 takes one byte.
void putCount(QByteArray *bytes, quint32 count)
{
    while (count >= 0x80) {
        bytes->append(char(count | 0x80));
        count >>= 7;
    }
    bytes->append(char(count));
}

// Reads a count from its first byte and leaves the position just past it, ready for the next item.
quint32 takeCount(const QByteArray &bytes, int *at)
{
    quint32 count = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(bytes.at((*at)++));
        count |= quint32(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return count;
    }
}

// Alike to the bit: a repeated value must unpack as the very value, so
// 0 and -0 differ, and so do a null and an empty text.
bool alike(const QVariant &a, const QVariant &b)
{
    // Comparing variants of different types may convert them, so a number and its text could pass
    // as equal.
    if (a.userType() != b.userType())
        return false;
    switch (a.userType()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Double: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // Bitwise, a NaN also matches an identical NaN, which == would deny.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QString:
        return a.toString().isNull() == b.toString().isNull() && a == b;
    default:
        return a == b;
    }
}

} // namespace

PackedChanges::PackedChanges(const QVector<CellChange> &changes)
    : changeCount(changes.size())
{
    // Sorts positions, so the caller's changes stay as they are.
    QVector<int> order(changes.size());
    std::iota(order.begin(), order.end(), 0);
    const auto columnMajor = [&changes](int a, int b) {
        const CellChange &x = changes.at(a);
        const CellChange &y = changes.at(b);
        return x.column != y.column ? x.column < y.column : x.row < y.row;
    };
    // Changes unpacked for an undo come back in this order already.
    if (!std::is_sorted(order.begin(), order.end(), columnMajor))
        std::sort(order.begin(), order.end(), columnMajor);
    int runStart = 0;
    int repeats = 0;
    for (int k = 0; k < order.size(); ++k) {
        const CellChange &change = changes.at(order.at(k));
        // Rows 0, 1, 2 and 5 of column 4 give the runs (4, 0, 3) and (4, 5, 1).
        const bool runGoesOn = k + 1 < order.size() && changes.at(order.at(k + 1)).column == change.column
                && changes.at(order.at(k + 1)).row == change.row + 1;
        if (!runGoesOn) {
            putCount(&runs, quint32(change.column));
            putCount(&runs, quint32(changes.at(order.at(runStart)).row));
            putCount(&runs, quint32(k + 1 - runStart));
            runStart = k + 1;
        }
        const QVariant &value = change.otherValue;
        // Repeats may carry on across runs and columns. The first value is always written out, so
        // a repeat has one to copy.
        if (k > 0 && alike(value, changes.at(order.at(k - 1)).otherValue)) {
            ++repeats;
            continue;
        }
        // The pending repeats go before the new value's tag: 5, 5, 5, 7 is stored as 5, two
        // repeats, 7.
        if (repeats > 0) {
            values.append(Repeated);
            putCount(&values, quint32(repeats));
            repeats = 0;
        }
        switch (value.userType()) {
        case QMetaType::UnknownType:
            values.append(Invalid);
            break;
        case QMetaType::Double: {
            const double number = value.toDouble();
            values.append(Number);
            values.append(reinterpret_cast<const char *>(&number), int(sizeof number));
            break;
        }
        case QMetaType::QString: {
            const QString text = value.toString();
            if (text.isNull()) {
                values.append(NullText);
                break;
            }
            values.append(Text);
            putCount(&values, quint32(text.size()));
            values.append(reinterpret_cast<const char *>(text.utf16()), text.size() * int(sizeof(ushort)));
            break;
        }
        default:
            // The count is the value's index in the side list, so it is taken before the append.
            values.append(Other);
            putCount(&values, quint32(others.size()));
            others.append(value);
        }
    }
    // Repeats at the very end have no later value to write them out.
    if (repeats > 0) {
        values.append(Repeated);
        putCount(&values, quint32(repeats));
    }
    runs.squeeze();
    values.squeeze();
    others.squeeze();
}

QVector<CellChange> PackedChanges::unpacked() const
{
    QVector<CellChange> changes;
    changes.reserve(changeCount);
    for (int at = 0; at < runs.size();) {
        const int column = int(takeCount(runs, &at));
        const int first = int(takeCount(runs, &at));
        const int length = int(takeCount(runs, &at));
        for (int row = first; row < first + length; ++row)
            changes.append({row, column, QVariant()});
    }
    int k = 0;
    for (int at = 0; at < values.size();) {
        const char tag = values.at(at++);
        switch (tag) {
        case Repeated:
            // Each cell copies the one just filled above it.
            for (quint32 n = takeCount(values, &at); n > 0; --n, ++k)
                changes[k].otherValue = changes.at(k - 1).otherValue;
            // The loop has already moved k past the repeats, so the step below is skipped.
            continue;
        // The cell was laid out with an invalid value already.
        case Invalid:
            break;
        case Number: {
            double number = 0;
            // The number may start at any byte, so it is copied out rather than read in place.
            std::memcpy(&number, values.constData() + at, sizeof number);
            at += int(sizeof number);
            changes[k].otherValue = number;
            break;
        }
        case NullText:
            changes[k].otherValue = QString();
            break;
        case Text: {
            const int length = int(takeCount(values, &at));
            QString text(length, Qt::Uninitialized);
            std::memcpy(text.data(), values.constData() + at, size_t(length) * sizeof(ushort));
            at += length * int(sizeof(ushort));
            changes[k].otherValue = text;
            break;
        }
        default:
            changes[k].otherValue = others.at(int(takeCount(values, &at)));
        }
        ++k;
    }
    return changes;
}

qint64 PackedChanges::bytes() const
{
    // Counts reserved room, not just used room; what a value in the side list holds elsewhere is
    // left out.
    return qint64(sizeof(PackedChanges)) + runs.capacity() + values.capacity()
            + qint64(others.capacity()) * qint64(sizeof(QVariant));
}
