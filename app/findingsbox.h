#pragma once

#include <QMessageBox>

// A warning box that lists what was found, however much: a few lines are
// shown as they are; more are counted, the first few shown, and every one
// of them kept in the box's details, a scrolling list, so that the box
// stays on the screen with its buttons. The exports ask and refuse with it.
class FindingsBox : public QMessageBox
{
    Q_OBJECT

public:
    // a box of this title saying TEXT, then listing the lines; without a
    // text, the list is what the box says
    FindingsBox(const QString &title, const QString &text, const QStringList &lines, QWidget *parent);

    // a refusal made of the lines alone, with an OK button
    static void warn(QWidget *parent, const QString &title, const QStringList &lines);

    // how many lines are shown in the box itself
    static constexpr int shownLines = 5;

private:
    // the lines as the box shows them above its details
    static QString shortList(const QStringList &lines);
};
