#include "dilution/decimalspinbox.h"

#include <QDoubleValidator>
#include <QLineEdit>

#include <cfloat>

namespace {

// A typed number keeps this many significant digits: enough for a dilution
// factor to stay what it was meant to be (10/3^7 is kept as 0.00457247),
// and as many for 1e-9 as for 1e9.
constexpr int significantDigits = 6;

double kept(double typed)
{
    return QString::number(typed, 'g', significantDigits).toDouble();
}

} // namespace

DecimalSpinBox::DecimalSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
    , numberShape(new QDoubleValidator(this))
{
    // A group separator is never taken: "1,5" would become 15.
    QLocale plain = locale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(plain);
    numberShape->setLocale(plain);
    // The spin box rounds every value to its decimals; with as many as a
    // double can have, only the significant digits above decide what is kept.
    setDecimals(DBL_MAX_10_EXP + DBL_DIG);
    // The value is taken when typing ends, so that the digits on the way to
    // a refused number never become the field's value.
    setKeyboardTracking(false);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this] { setRefused(QString()); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (hasAcceptableInput())
            setRefused(QString());
    });
}

QString DecimalSpinBox::textFromValue(double value) const
{
    return locale().toString(value, 'f', QLocale::FloatingPointShortest);
}

double DecimalSpinBox::valueFromText(const QString &text) const
{
    return kept(locale().toDouble(withDecimalPoint(text).trimmed()));
}

QValidator::State DecimalSpinBox::validate(QString &input, int &pos) const
{
    // A comma and a point both mark the decimals, and become the field's
    // own decimal point as they are typed.
    input = withDecimalPoint(input);
    // A keystroke that makes the text no number at all is dropped; one on
    // the way to a number ("1e", "0.") is let through.
    const QValidator::State shape = numberShape->validate(input, pos);
    if (shape != QValidator::Acceptable)
        return shape;
    // A number out of range stays in the field as typed, so that leaving
    // the field can say what was refused instead of dropping keystrokes.
    return outOfRange(input) ? QValidator::Intermediate : QValidator::Acceptable;
}

void DecimalSpinBox::fixup(QString &input) const
{
    if (outOfRange(input))
        const_cast<DecimalSpinBox *>(this)->setRefused(input.trimmed());
    QDoubleSpinBox::fixup(input);
}

QString DecimalSpinBox::refusedText() const
{
    return refused;
}

QString DecimalSpinBox::refusal() const
{
    const QString reason = tr("%1 is out of range: allowed are %2 to %3.")
                                   .arg(refused, textFromValue(minimum()), textFromValue(maximum()));
    return fieldName.isEmpty() ? reason : tr("%1: %2").arg(fieldName, reason);
}

void DecimalSpinBox::setFieldName(const QString &name)
{
    fieldName = name;
}

bool DecimalSpinBox::outOfRange(const QString &input) const
{
    bool number = false;
    const double typed = locale().toDouble(withDecimalPoint(input).trimmed(), &number);
    if (!number)
        return false;
    const double value = kept(typed);
    return value < minimum() || value > maximum();
}

QString DecimalSpinBox::withDecimalPoint(QString text) const
{
    const QChar point = locale().decimalPoint();
    return text.replace(QLatin1Char(','), point).replace(QLatin1Char('.'), point);
}

void DecimalSpinBox::setRefused(const QString &text)
{
    if (text == refused)
        return;
    refused = text;
    // A coloured frame alone would not read in grey scale: the tool tip
    // says it in words as well.
    setStyleSheet(refused.isEmpty() ? QString() : QStringLiteral("QDoubleSpinBox { border: 2px solid #c00000; }"));
    setToolTip(refused.isEmpty() ? QString() : refusal());
    if (!refused.isEmpty())
        emit valueRefused(refusal());
}
