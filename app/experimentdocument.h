#pragma once

#include "core/file/experimentfile.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

class PlateState;
class QUndoStack;
class RecoveryFile;
class UndoBound;

// The plate as a document of the user's: the file it belongs to, whether it
// changed since, the undo history of its steps, and the recovery file that
// keeps unsaved work through a crash.
class ExperimentDocument : public QObject
{
    Q_OBJECT

public:
    ExperimentDocument(PlateState *plate, QObject *parent);
    ~ExperimentDocument() override;

    QUndoStack *undoStack() const { return steps; }
    // keeps the undo history within a bound of memory
    UndoBound *undoBound() const { return bound; }
    RecoveryFile *recoveryFile() const { return recovery; }
    // the file the plate was last saved to or opened from, or empty
    QString fileName() const { return currentFile; }
    // changed since it was last saved
    bool isModified() const { return modified; }
    void setModified(bool changed);

    // the plate is a new document, of this file or of none yet
    void startDocument(const QString &fileName);
    // the plate changed its size: the steps of the plate before go, as they
    // fit no other size, and the documents they led through with them
    void startHistory();
    // makes an undo step of what changed since the last one, and checks the plate
    void recordStep(const QString &text);
    // the plate now matches its file: the undo stack's clean state
    void markSaved();

    // The bytes of this file as this window last read or wrote them, by
    // their digest, so that a save notices another program's change of the
    // same size and time.
    void remember(const QString &fileName, const QByteArray &digest);
    // the digest remember() keeps of a file's bytes; made on any thread
    static QByteArray digestOf(const QByteArray &bytes);
    // whether the file on disk holds other bytes than this window last read
    // or wrote; false for a file this window never knew or that is gone
    bool changedOnDisk(const QString &fileName) const;
    // the plate is now in this file: every state of it that undo reaches
    // belongs to it
    void saved(const QString &fileName, const QByteArray &bytes);

    // the plate as the file keeps it, limits included
    QByteArray experimentBytes() const;
    // the window closes with its work saved or given up: no recovery is left
    void close();

signals:
    // the plate's file, or whether it changed since it was saved, is different now
    void fileNameChanged(const QString &fileName);
    void modifiedChanged(bool modified);
    // a step is recorded, or undo or redo crossed one: whatever was made of
    // the plate before is out of date
    void plateChanged();
    // undo or redo wrote a step's cells and brought back its limits and findings
    void stepCrossed();
    // unsaved work could not be kept for recovery, and why
    void recoveryFailed(const QString &message);
    // the oldest undo steps were let go, the first time, and what to tell the user
    void stepsDropped(const QString &message);

private:
    void setFileName(const QString &fileName);
    void writeRecoveryFile();

    PlateState *plate;
    QUndoStack *steps;
    UndoBound *bound;
    RecoveryFile *recovery;
    QString currentFile;
    bool modified = false;
    // Each plate the window held since its size last changed is a document:
    // the one it started with, and each opened, restored or begun with New
    // Plate. Its file is the one it came from or was last saved to, so that
    // undo and redo show each state of the plate under its own document's
    // file, a save made since included.
    QStringList documentFiles;
    int currentDocument = 0;
    // the document of the plate as the last step recorded or crossed left it
    int committedDocument = 0;
    // the plate's design as the last step recorded or crossed left it
    DesignAttributes committedDesign;
    // a digest of each file this window read or wrote, as it was then
    QHash<QString, QByteArray> knownContents;
};
