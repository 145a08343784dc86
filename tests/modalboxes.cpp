#include "modalboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

ModalBoxes::ModalBoxes()
{
    connect(&timer, &QTimer::timeout, this, &ModalBoxes::closeOpenBoxes);
    timer.start(10);
}

void ModalBoxes::answerFileDialogs(const QStringList &fileNames)
{
    fileAnswers += fileNames;
}

void ModalBoxes::answerBoxes(const QStringList &buttonTexts)
{
    boxAnswers += buttonTexts;
}

void ModalBoxes::answerChoices(const QStringList &items)
{
    choiceAnswers += items;
}

void ModalBoxes::closeOpenBoxes()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        choicesOffered.append(input->comboBoxItems());
        const QString answer = choiceAnswers.isEmpty() ? QString() : choiceAnswers.takeFirst();
        auto *list = input->findChild<QComboBox *>();
        if (answer.isEmpty() || !list) {
            input->reject();
            return;
        }
        // Picked in the dialog's own list and confirmed, as a user would.
        list->setCurrentIndex(list->findText(answer));
        input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        QList<QRect> buttons;
        for (QAbstractButton *button : box->buttons())
            buttons.append(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
        boxes.append({box->windowTitle(), box->text(), box->informativeText(), box->detailedText(),
                      box->frameGeometry(), buttons});
        if (!boxAnswers.isEmpty()) {
            const QString answer = boxAnswers.takeFirst();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text().remove('&') == answer) {
                    button->click();
                    return;
                }
            }
            qFatal("the box has no button %s", qPrintable(answer));
        }
        // A question (such as replacing an existing file) is answered yes.
        if (QAbstractButton *yes = box->button(QMessageBox::Yes))
            yes->click();
        else if (QAbstractButton *discard = box->button(QMessageBox::Discard))
            discard->click();
        else
            box->accept();
        return;
    }
    if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
        if (dialog == answeredDialog)
            return;
        answeredDialog = dialog;
        fileDialogCaptions.append(dialog->windowTitle());
        const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        if (answer.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the dialog's own name field and confirmed, as a user would.
        auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Confirmed from the event loop rather than from this timer's own
        // slot, so that a box the dialog opens in turn is closed too; typed
        // there as well, since a dialog that starts at a file fills in its
        // name once it is shown.
        QTimer::singleShot(0, nameField, [this, dialog, nameField, answer] {
            fileDialogSuggestions.append(dialog->directory().filePath(nameField->text()));
            nameField->setText(answer);
            QTest::keyClick(nameField, Qt::Key_Return);
        });
    }
}
