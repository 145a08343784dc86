#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class DilutionDefinerUi;
class MainWindow;
class PlateView;
class QAbstractItemModel;
class QWidget;

// Small helpers for driving the real window in tests as a person would.
namespace PlateHarness {

// What a user types into the dilution form. A null text leaves its field
// alone; an empty one clears it.
struct FormEntry
{
    QString dilution, sample, buffer;
    QString stock, stockUnit, volume, volumeUnit, seriesUnit;
    QString minVal, maxVal, molarMass;
    bool exponential = false;
};

// The form of the worked mass example: Lysozyme in PBS, 100 ul per well from
// a 1000 ng/ul stock, 12.5 to 100 ng/ul in exponential steps.
FormEntry workedExampleEntry();

// Types the entry into the form field by field and picks the steps.
void fillForm(DilutionDefinerUi *form, const FormEntry &entry);

// Drags a rubber band with the mouse over the wells from firstWell to
// lastWell (a rectangle of the plate), starting in the gap before the first;
// with Control held, the rectangle is added to the wells selected.
void dragOver(PlateView *plateView, const QString &firstWell, const QString &lastWell,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Clicks into the viewport at a well's centre.
void clickWell(PlateView *plateView, const QString &well, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The display text of every shown row's cell in one column, top to bottom.
QStringList columnTexts(const QAbstractItemModel *model, int column);

// Every cell of a table, row by row, as the experiment file stores it.
QStringList cellTexts(const QAbstractItemModel *model);

// Writes "old N" into every cell of columns 1 to 11 and returns the plate's
// cell texts as they will read after the changes ("well:column=text").
QStringList fillOldAndExpect(QAbstractItemModel *plate, const QStringList &changes);

// The plate's cell texts once a file has replaced it: every well empty but
// for the changes ("well:column=text").
QStringList replacedPlate(const QAbstractItemModel *plate, const QStringList &changes);

// A real main window, shown at a size that fits the docks and the plate.
MainWindow *showMainWindow();

// Waits, as a person waits for the findings to show, for the check of the
// plate as it stands: it runs on a thread of its own.
void waitForChecks(MainWindow *window);

// A cell of the plate table, by well name and column.
QVariant plateCell(MainWindow *window, const QString &well, int column);

// Replaces a spin box's or combo box's text by typing, and leaves the field.
void typeInto(QWidget *editor, const QString &text);

}
