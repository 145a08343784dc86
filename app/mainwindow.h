#pragma once

#include <QMainWindow>

class DilutionDefiner;
class Model;
class PlateView;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class SelectionWidget;

// The frame of the program: the plate in the centre, the dilution form in a
// dock on the left, the table of selected wells and the procedure text in
// docks on the right. It builds and connects the components and owns the
// experiment file operations.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();

private slots:
    void newLetter();
    void save();
    void open();
    void loadFile(const QString &fileName);
    void print();
    void undo();
    void about();
    void setWorkInProgress();
    void getCalculationResults(QString);
    void resizeEvent(QResizeEvent *e) override;
    void showStatusMessage(const QString &message);

public:
    // the components
    Model *model = nullptr;
    SelectionWidget *selectionWidget = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    DilutionDefiner *dilutionDefiner = nullptr;
    PlateView *plateView = nullptr;

    // menus, tool bar and actions
    QMenu *fileMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *aboutMenu = nullptr;
    QToolBar *fileToolBar = nullptr;
    QAction *newAct = nullptr;
    QAction *saveAct = nullptr;
    QAction *openAct = nullptr;
    QAction *aboutAct = nullptr;
    QAction *quitAct = nullptr;

    // what the last load passed over, kept in the status bar until the next
    QLabel *loadNotice = nullptr;

    // changed since it was last saved
    bool workInProgress = false;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createDocks();
    void connectComponents();
    void warnUnreadable(const QString &fileName, const QString &reason);
    QAction *createAction(const QString &text, const QString &icon, QKeySequence::StandardKey key,
                          const QString &statusTip);
};
