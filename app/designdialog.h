#pragma once

#include "core/design/compound.h"
#include "core/design/designedplates.h"
#include "core/file/experimentfile.h"

#include <QDialog>
#include <QList>

class DesignPreview;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

// File › Design Plates…: a compound list and every option of a design, the
// plates they make shown before anything is applied, and why not when none
// can be made, in the same words as tessaro-cli design. Each change designs
// the plates again; an empty seed draws a new one, which the field then shows.
class DesignDialog : public QDialog
{
    Q_OBJECT

public:
    // opens with the plate's design when it has one, else with the defaults
    // for a plate of the window's size
    DesignDialog(const PlateFormat &windowFormat, const DesignAttributes &design, QWidget *parent);

    // the plates as last designed, planned and checked; none when they cannot be made
    const DesignedFiles &files() const { return designed; }
    // the plate size the plates were designed for
    PlateFormat designedFormat() const;
    // the compound list's file, or empty when the compounds came from a plate's design
    QString listFile() const;

signals:
    // Apply was pressed with plates to apply
    void applyRequested();

private:
    void createFields();
    void chooseList();
    void setCompounds(const QList<Compound> &list, const QString &source, const QString &reference);
    void showOptions(const DesignOptions &options);
    void sizeChosen();
    void redesign();
    void refuse(const QString &message);

    PlateFormat windowFormat;
    QList<Compound> compounds;
    // the list's file, or what else the compounds came from
    QString listSource;
    // the list's file, empty when the compounds came from a plate's design
    QString listPath;
    QString listError;
    DesignedFiles designed;
    // counts the designs asked for: one that a newer overtook is dropped
    quint64 designsAsked = 0;

    QLineEdit *listEdit = nullptr;
    QPushButton *chooseButton = nullptr;
    QComboBox *plateBox = nullptr;
    QDoubleSpinBox *volumeBox = nullptr;
    QDoubleSpinBox *vehicleBox = nullptr;
    QSpinBox *replicatesBox = nullptr;
    QSpinBox *controlsBox = nullptr;
    QComboBox *referenceBox = nullptr;
    QSpinBox *edgeBox = nullptr;
    QComboBox *placementBox = nullptr;
    QLineEdit *seedEdit = nullptr;
    DesignPreview *preview = nullptr;
    QLabel *summaryLabel = nullptr;
    QLabel *sizeNote = nullptr;
    QLabel *messageLabel = nullptr;
    QScrollArea *messageArea = nullptr;
    QPushButton *applyButton = nullptr;
};
