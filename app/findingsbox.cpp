/*
 * The constructor shortens the lines with shortList() and shows them as the main text, or as
 * informative text below a given one. Both functions compare against shownLines, so the details
 * are filled exactly when the list was cut.
 */
#include "app/findingsbox.h"

FindingsBox::FindingsBox(const QString &title, const QString &text, const QStringList &lines, QWidget *parent)
    : QMessageBox(QMessageBox::Warning, title, text.isEmpty() ? shortList(lines) : text, QMessageBox::NoButton,
                  parent)
{
    if (!text.isEmpty())
        setInformativeText(shortList(lines));
    if (lines.size() > shownLines)
        setDetailedText(lines.join(QLatin1Char('\n')));
}

void FindingsBox::warn(QWidget *parent, const QString &title, const QStringList &lines)
{
    FindingsBox box(title, QString(), lines, parent);
    box.addButton(QMessageBox::Ok);
    box.exec();
}

QString FindingsBox::shortList(const QStringList &lines)
{
    if (lines.size() <= shownLines)
        return lines.join(QLatin1Char('\n'));
    // Eight lines give a count of 8 and the first five.
    return tr("%n problems; the first %1 here, every one under Show Details:", nullptr, lines.size())
                    .arg(shownLines)
            + QLatin1Char('\n') + lines.mid(0, shownLines).join(QLatin1Char('\n'));
}
