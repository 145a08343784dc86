#pragma once

#include "core/file/experimentfile.h"

class Model;
class QAbstractItemModel;

// What an experiment read from a file does to the plate table: the table
// emptied, replaced or written record by record, and a file loaded into a
// Model as a program without a window opens it.

// Empties every well of the plate table: an opened file replaces the plate.
void clearPlate(QAbstractItemModel *plateTable);

// Writes each record's cells into its row of the plate table, which has the
// content's size, in the order
// that recomputes the row's volumes as after a user's edits.
void writeRecords(const ExperimentContent &content, QAbstractItemModel *plateTable);

// Makes the plate table, which has the content's size, hold exactly the
// content: its records written as writeRecords does, every other well
// emptied.
void replacePlate(const ExperimentContent &content, QAbstractItemModel *plateTable);

// Reads an experiment file into the Model's plate table, as a program
// without a window opens it: the table takes the file's plate size and
// holds exactly its records.
bool loadExperiment(const QString &fileName, Model *model, ExperimentContent *content, QString *error);
