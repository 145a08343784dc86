#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>

class QFileDialog;

// Closes every message box that opens while it lives and records its title
// and text, so that a test can assert on them and never hangs on a modal
// box. A file dialog is handed to the answer the test gave for it.
class ModalBoxes : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
        QString informativeText;
        QString detailedText;
        // where the box and each of its buttons are on the screen
        QRect frame;
        QList<QRect> buttons;
    };

    ModalBoxes();

    // answers the next file dialogs in turn: the file name to choose, or an
    // empty text to cancel
    void answerFileDialogs(const QStringList &fileNames);
    // answers the next boxes in turn by the text of the button to press
    // ("Save", "Discard", "Cancel", "Restore"); a box with no answer given
    // is answered Yes, else Discard, else accepted
    void answerBoxes(const QStringList &buttonTexts);
    // answers the next dialogs that offer a list, such as the plate size, by
    // the item to pick, or an empty text to cancel
    void answerChoices(const QStringList &items);

    QList<Box> boxes;
    QStringList fileDialogCaptions;
    // the file each answered dialog offered before the answer was typed
    QStringList fileDialogSuggestions;
    // the items each answered list dialog offered
    QList<QStringList> choicesOffered;

private slots:
    void closeOpenBoxes();

private:
    QTimer timer;
    QStringList fileAnswers;
    QStringList boxAnswers;
    QStringList choiceAnswers;
    // the file dialog whose answer is on its way
    QPointer<QFileDialog> answeredDialog;
};
