#pragma once

#include <QObject>

struct ExperimentContent;
class ExperimentDocument;
class PlateFormat;
class PlateState;
class PlateView;
class RecentFiles;
class QWidget;

// The roads of the File menu to and from the plate's file: a new plate of
// this size or another, Open, Save and Save As, the recent files, a dropped
// file, the plates left unsaved by windows that ended, and the question
// before unsaved changes are lost. Its boxes and dialogs belong to the window.
class ExperimentFiles : public QObject
{
    Q_OBJECT

public:
    ExperimentFiles(PlateState *plate, ExperimentDocument *document, PlateView *plateView,
                    RecentFiles *recentFiles, QWidget *window);

    // an empty plate of the same size
    void newPlate();
    // asks for a plate size and starts an empty plate of it
    void newPlateOfAnotherSize();
    void open();
    // Save writes to the plate's file when it has one; Save As always asks
    bool save();
    bool saveAs();
    // opens an experiment file as Open does; the caller asks about unsaved work first
    void loadFile(const QString &fileName);
    // puts a designed plate in the window as one undo step, with its design;
    // a plate of another size starts the undo history again, as New Plate
    // of Another Size does. Under this file when one is given.
    void putDesignedPlate(const ExperimentContent &content, const QString &fileName);
    // offers to restore the plates of windows that ended without saving
    // them; returns whether one was restored
    bool offerRecovery();
    // asks before unsaved changes are lost; false when the user cancels
    bool maybeSave();

signals:
    // a word for the status bar, shown for this many milliseconds (0: until replaced)
    void statusMessage(const QString &message, int timeout);
    // the plate now has this size
    void formatChanged(const PlateFormat &format);
    // the findings' summary is due in the status bar again
    void summaryDue();
    // a plate of another size or none at all replaced the procedure's
    void procedureOutOfDate();

private:
    // makes the plate an empty one of this size, with its own well capacity
    void setPlateFormat(const PlateFormat &format);
    // the plate takes the content's size, wells, limits and design
    void showContent(const ExperimentContent &content);
    bool writeExperiment(const QString &fileName);
    // reads a file into the plate; the digest of its bytes, when read, for
    // the document to remember
    bool readFile(const QString &fileName, QByteArray *digest);
    void warnUnreadable(const QString &fileName, const QString &reason);

    PlateState *plate;
    ExperimentDocument *document;
    PlateView *plateView;
    RecentFiles *recentFiles;
    QWidget *window;
};
