#include "core/plate/packedchanges.h"

#include <QDate>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

Q_DECLARE_METATYPE(QVector<CellChange>)

// The cells of an undo step, packed: every value unpacks as the very value
// it was, whatever its type, and a whole plate of repeated texts and
// distinct numbers takes a few bytes a cell.
class PackedChangesTest : public QObject
{
    Q_OBJECT

private slots:
    void unpacksExactly_data();
    void unpacksExactly();
    void wholePlateIsSmall();
};

namespace {

// A change as text that tells every bit of its value: its cell, its type,
// a null text from an empty one and a number by its bits.
QString exactly(const CellChange &change)
{
    const QVariant &value = change.otherValue;
    QString shown;
    if (value.userType() == QMetaType::Double) {
        const double number = value.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        shown = QString::number(bits, 16);
    } else if (value.userType() == QMetaType::QString) {
        shown = value.toString().isNull() ? QStringLiteral("(null)") : '"' + value.toString() + '"';
    } else {
        shown = value.toString();
    }
    return QStringLiteral("%1,%2 %3 %4").arg(change.row).arg(change.column).arg(value.typeName(), shown);
}

QStringList exactly(const QVector<CellChange> &changes)
{
    QStringList texts;
    for (const CellChange &change : changes)
        texts.append(exactly(change));
    texts.sort();
    return texts;
}

// The cells of one column, from a first row down.
QVector<CellChange> column(int column, int firstRow, const QVariantList &values)
{
    QVector<CellChange> changes;
    for (int k = 0; k < values.size(); ++k)
        changes.append({firstRow + k, column, values.at(k)});
    return changes;
}

} // namespace

void PackedChangesTest::unpacksExactly_data()
{
    QTest::addColumn<QVector<CellChange>>("changes");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("none") << QVector<CellChange>();
    QTest::newRow("numbers to the bit, zero beside minus zero")
        << column(4, 0, {0.0, -0.0, -0.0, 0.1, nan, -nan, infinity, -infinity, 1e-310, 1e308});
    QTest::newRow("a null text, empty texts and no value")
        << column(2, 3, {QString(), QString(""), QString(""), QString(), QVariant(), QVariant(), QString("a")});
    QTest::newRow("the same text and number down a column")
        << column(5, 0, {"ng/ul", "ng/ul", "ng/ul", 10.0, 10.0, "ng/ul", "ng/ul"});
    QTest::newRow("a text and the same number are not alike") << column(6, 0, {"10", 10.0, 10, "10"});
    QTest::newRow("other types") << column(12, 7, {14300, true, QDate(2024, 2, 29), QStringList{"a", "b"}, 14300LL});
    QTest::newRow("texts beyond 16 bits, a lone surrogate, long")
        << column(1, 0,
                  {QStringLiteral("\U0001F9EA"), QString(QChar(0xD800)), QString(300, QChar('x')),
                   QString(300, QChar('x'))});
    QTest::newRow("gaps in a column, several columns, out of order")
        << QVector<CellChange>{{5, 3, 1.0}, {0, 3, 2.0}, {1, 3, 2.0}, {0, 12, 3.0}, {2, 3, 2.0}, {1, 0, "A2"},
                               {1535, 11, "end"}};
}

void PackedChangesTest::unpacksExactly()
{
    QFETCH(QVector<CellChange>, changes);
    const PackedChanges packed(changes);
    QCOMPARE(packed.isEmpty(), changes.isEmpty());
    QCOMPARE(exactly(packed.unpacked()), exactly(changes));
    // What a step keeps after crossing is packed from what it unpacked.
    QCOMPARE(exactly(PackedChanges(packed.unpacked()).unpacked()), exactly(changes));
}

// A whole-plate apply at 1536 wells: eight columns of one text or number
// each, and three of numbers that differ in every well.
void PackedChangesTest::wholePlateIsSmall()
{
    constexpr int wells = 1536;
    QVector<CellChange> changes;
    for (int row = 0; row < wells; ++row) {
        for (int k = 1; k <= 8; ++k)
            changes.append({row, k, k % 2 ? QVariant(QStringLiteral("Lysozyme")) : QVariant(100.0)});
        for (int k = 9; k <= 11; ++k)
            changes.append({row, k, 100.0 / (row + k)});
    }
    const PackedChanges packed(changes);
    QCOMPARE(exactly(packed.unpacked()), exactly(changes));
    // A tag and eight bytes for each distinct number, little else.
    QVERIFY2(packed.bytes() < 3 * wells * 9 + 512, qPrintable(QString::number(packed.bytes())));
}

QTEST_GUILESS_MAIN(PackedChangesTest)
#include "tst_packedchanges.moc"
