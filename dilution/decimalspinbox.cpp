#include "dilution/decimalspinbox.h"

#include <QLineEdit>

DecimalSpinBox::DecimalSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    QLocale plain = locale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    setLocale(plain);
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

QValidator::State DecimalSpinBox::validate(QString &input, int &pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    if (state != QValidator::Invalid)
        return state;
    // A number out of range stays in the field as typed, so that leaving
    // the field can say what was refused instead of dropping keystrokes.
    // Within range it was refused for its decimals: that keystroke is
    // dropped, as rounding it would change the number.
    bool number = false;
    const double typed = locale().toDouble(input.trimmed(), &number);
    return number && (typed < minimum() || typed > maximum()) ? QValidator::Intermediate : QValidator::Invalid;
}

void DecimalSpinBox::fixup(QString &input) const
{
    bool number = false;
    const double typed = locale().toDouble(input.trimmed(), &number);
    if (number && (typed < minimum() || typed > maximum()))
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
