#pragma once

#include <QSpinBox>

// A field for a count (replicates, controls, mix cycles): digits only. A
// plain spin box takes a group separator in a large range, so "1,5" became
// 15; here a count typed with a comma or a point is no count, and leaving
// the field keeps the one it had.
class CountSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit CountSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    // Leaves a separator in place: the plain spin box takes it away.
    void fixup(QString &input) const override;
};
