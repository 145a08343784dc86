#include "dilution/countspinbox.h"

CountSpinBox::CountSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    // The count is taken when typing ends, so that the digits typed before
    // a refused separator never become the field's value.
    setKeyboardTracking(false);
}

QValidator::State CountSpinBox::validate(QString &input, int &pos) const
{
    // A separator stays as typed, so that leaving the field keeps the count
    // it had: dropped, "1,5" would still read as 15.
    bool separator = false;
    for (const QChar c : input) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            separator = true;
        else if (!c.isDigit() && !c.isSpace())
            return QValidator::Invalid;
    }
    return separator ? QValidator::Intermediate : QSpinBox::validate(input, pos);
}

void CountSpinBox::fixup(QString &input) const
{
    Q_UNUSED(input)
}
