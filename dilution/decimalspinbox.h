#pragma once

#include <QDoubleSpinBox>

class QDoubleValidator;

// A number field of the dilution form that never turns a typed value into
// another number: a comma and a point both mark the decimals ("1,5" is
// 1.5), no group separator is taken, and it keeps what is typed to six
// significant digits, whatever
// the size of the number, and shows values without needless trailing zeros.
// A typed value outside its range is not quietly clamped but refused: the
// field is marked, says why, and counts as refused until a value in range
// is entered. The form asks it before it writes anything.
class DecimalSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DecimalSpinBox(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    // the refused text, empty while the field holds what was typed
    QString refusedText() const;
    // what was wrong with the refused text, for a message, after the
    // field's name when it has one
    QString refusal() const;
    void setFieldName(const QString &name);

signals:
    void valueRefused(const QString &message);

private:
    // whether a typed text is a number that the field cannot hold
    bool outOfRange(const QString &input) const;
    // the text with each comma or point as the field's decimal point
    QString withDecimalPoint(QString text) const;
    void setRefused(const QString &text);

    QDoubleValidator *numberShape;
    QString refused;
    QString fieldName;
};
