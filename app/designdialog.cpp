/*
 * Designs plates from a compound list and previews them before they are applied. A changed field
 * leads to redesign, which drops the last design, gathers the fields into DesignOptions, has the
 * plates made aside and shows them or the reason for a refusal. The constructor and chooseList
 * supply the compounds and any error of the list, and redesign reads both. Code that fills several
 * fields blocks their signals, so that one redesign follows when all are set. Apply is enabled
 * only after a design has succeeded.
 */
#include "app/designdialog.h"

#include "app/designpreview.h"
#include "app/runaside.h"
#include "app/lastfolder.h"
#include "core/design/compoundlist.h"
#include "core/design/designfile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// the plate sizes a design is made for, as the command line offers them
const QList<int> designSizes = {96, 384, 1536};

} // namespace

DesignDialog::DesignDialog(const PlateFormat &plateFormat, const DesignAttributes &design, QWidget *parent)
    : QDialog(parent), windowFormat(plateFormat)
{
    setWindowTitle(tr("Design Plates"));
    // Comes before everything below, which sets values in the widgets made here.
    createFields();
    DesignOptions options;
    // A window's plate of a size not offered, such as 48 wells, starts from 96, since the plate
    // box has no entry to select for it.
    const int wells = designSizes.contains(windowFormat.wellCount()) ? windowFormat.wellCount() : 96;
    options.format = PlateFormat::ofWellCount(wells);
    options.wellVolume = DesignOptions::defaultWellVolume(options.format);
    QList<Compound> kept;
    QString error;
    // Without a kept design the error stays empty and the dialog simply asks for a list. One that
    // cannot be read leaves its reason in error, which becomes listError and is shown by redesign.
    if (!design.isEmpty() && designOfAttributes(design, &kept, &options, &error)) {
        showOptions(options);
        // With the kept seed in the field, redesign uses it and does not draw a new one.
        seedEdit->setText(QString::number(options.seed));
        // The reference is passed here and not through showOptions, because its box can offer a
        // compound only once the list is known.
        setCompounds(kept, tr("the plate's design"), options.reference);
        listEdit->setText(listSource);
    } else {
        showOptions(options);
        listError = error;
    }
    redesign();
}

PlateFormat DesignDialog::designedFormat() const
{
    // The well count travels as the item's data, so the text shown can be translated or reworded
    // freely.
    return PlateFormat::ofWellCount(plateBox->currentData().toInt());
}

void DesignDialog::createFields()
{
    listEdit = new QLineEdit;
    listEdit->setObjectName(QStringLiteral("designList"));
    listEdit->setReadOnly(true);
    listEdit->setPlaceholderText(tr("a CSV file, one compound a line"));
    listEdit->setMinimumWidth(listEdit->fontMetrics().horizontalAdvance(listEdit->placeholderText()) + 24);
    chooseButton = new QPushButton(tr("Choose..."));
    chooseButton->setObjectName(QStringLiteral("designChooseList"));
    // Push buttons in a dialog are automatic defaults, so Enter typed in a field could otherwise
    // press this one. Apply is set the same way.
    chooseButton->setAutoDefault(false);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(listEdit, 1);
    listRow->addWidget(chooseButton);

    plateBox = new QComboBox;
    plateBox->setObjectName(QStringLiteral("designPlate"));
    for (int wells : designSizes)
        plateBox->addItem(PlateFormat::ofWellCount(wells).description(), wells);
    volumeBox = new QDoubleSpinBox;
    volumeBox->setObjectName(QStringLiteral("designVolume"));
    volumeBox->setDecimals(3);
    // The least value, one step of the three decimals, keeps 0 out. The vehicle's range likewise
    // ends at 99.999, just below 100.
    volumeBox->setRange(0.001, 100000);
    volumeBox->setSuffix(tr(" ul"));
    vehicleBox = new QDoubleSpinBox;
    vehicleBox->setObjectName(QStringLiteral("designVehicle"));
    vehicleBox->setDecimals(3);
    vehicleBox->setRange(0.001, 99.999);
    vehicleBox->setSuffix(tr(" %"));
    replicatesBox = new QSpinBox;
    replicatesBox->setObjectName(QStringLiteral("designReplicates"));
    replicatesBox->setRange(1, 1536);
    controlsBox = new QSpinBox;
    controlsBox->setObjectName(QStringLiteral("designControls"));
    controlsBox->setRange(0, 1536);
    referenceBox = new QComboBox;
    referenceBox->setObjectName(QStringLiteral("designReference"));
    // The empty data is what redesign passes on as the reference, so this entry means that there
    // is none.
    referenceBox->addItem(tr("(none)"), QString());
    edgeBox = new QSpinBox;
    edgeBox->setObjectName(QStringLiteral("designAvoidEdge"));
    edgeBox->setRange(0, 2);
    placementBox = new QComboBox;
    placementBox->setObjectName(QStringLiteral("designPlacement"));
    placementBox->addItem(tr("blocks"), int(Placement::Blocks));
    placementBox->addItem(tr("random"), int(Placement::Random));
    seedEdit = new QLineEdit;
    seedEdit->setObjectName(QStringLiteral("designSeed"));
    seedEdit->setPlaceholderText(tr("a new one when empty"));
    // Ten digits are enough for 4294967295 but also allow 9999999999, so redesign still checks the
    // conversion. Empty text has to be acceptable to the validator, or editingFinished would not
    // be sent for an erased seed.
    seedEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), seedEdit));
    for (QAbstractSpinBox *box : {static_cast<QAbstractSpinBox *>(volumeBox), static_cast<QAbstractSpinBox *>(vehicleBox),
                                  static_cast<QAbstractSpinBox *>(replicatesBox), static_cast<QAbstractSpinBox *>(controlsBox),
                                  static_cast<QAbstractSpinBox *>(edgeBox)})
        box->setKeyboardTracking(false);

    auto *form = new QFormLayout;
    form->addRow(tr("Compound list:"), listRow);
    form->addRow(tr("Plate size:"), plateBox);
    form->addRow(tr("Well volume:"), volumeBox);
    form->addRow(tr("Vehicle in wells:"), vehicleBox);
    form->addRow(tr("Replicates:"), replicatesBox);
    form->addRow(tr("Controls per plate:"), controlsBox);
    form->addRow(tr("Reference compound:"), referenceBox);
    form->addRow(tr("Edge rings left empty:"), edgeBox);
    form->addRow(tr("Placement:"), placementBox);
    form->addRow(tr("Seed:"), seedEdit);

    preview = new DesignPreview;
    preview->setObjectName(QStringLiteral("designPreview"));
    auto *scroller = new QScrollArea;
    scroller->setWidget(preview);
    scroller->setWidgetResizable(true);
    scroller->setMinimumSize(560, 400);
    summaryLabel = new QLabel;
    summaryLabel->setObjectName(QStringLiteral("designSummary"));
    sizeNote = new QLabel;
    sizeNote->setObjectName(QStringLiteral("designSizeNote"));
    sizeNote->setWordWrap(true);
    messageLabel = new QLabel;
    messageLabel->setObjectName(QStringLiteral("designMessage"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageLabel->setStyleSheet(QStringLiteral("color: #a00000"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    applyButton = buttons->addButton(tr("Apply"), QDialogButtonBox::AcceptRole);
    applyButton->setObjectName(QStringLiteral("designApply"));
    applyButton->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addLayout(form);
    auto *shown = new QVBoxLayout;
    shown->addWidget(summaryLabel);
    shown->addWidget(scroller, 1);
    top->addLayout(shown, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(sizeNote);
    // A design of many plates may have many series to name: they scroll,
    // and the buttons stay on the screen.
    messageArea = new QScrollArea;
    messageArea->setWidget(messageLabel);
    messageArea->setWidgetResizable(true);
    messageArea->setFrameShape(QFrame::NoFrame);
    // The area is between 6 and 10 lines high, so at a line spacing of 15 pixels between 90 and
    // 150; longer messages scroll.
    messageArea->setMinimumHeight(6 * messageLabel->fontMetrics().lineSpacing());
    messageArea->setMaximumHeight(10 * messageLabel->fontMetrics().lineSpacing());
    messageArea->hide();
    layout->addWidget(messageArea);
    layout->addWidget(buttons);

    // The signals are connected last. Setting ranges and adding items above changes values, and
    // redesign would then run while widgets it uses did not exist yet.
    connect(chooseButton, &QPushButton::clicked, this, &DesignDialog::chooseList);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only Cancel is tied to closing the dialog here; Apply passes the request on and leaves it
    // open.
    connect(applyButton, &QPushButton::clicked, this, &DesignDialog::applyRequested);
    // The plate size has a slot of its own because the well volume must be changed before the
    // redesign.
    connect(plateBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DesignDialog::sizeChosen);
    for (QDoubleSpinBox *box : {volumeBox, vehicleBox})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &DesignDialog::redesign);
    for (QSpinBox *box : {replicatesBox, controlsBox, edgeBox})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &DesignDialog::redesign);
    for (QComboBox *box : {referenceBox, placementBox})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DesignDialog::redesign);
    // A seed typed is designed with at once; one erased is drawn anew once
    // the field is left.
    connect(seedEdit, &QLineEdit::textEdited, this, [this](const QString &seed) {
        // textEdited is sent for typing only, so the seed that redesign writes into the field does
        // not start another design.
        if (!seed.isEmpty())
            redesign();
    });
    connect(seedEdit, &QLineEdit::editingFinished, this, [this] {
        // redesign fills the empty field with the seed it draws, so leaving the field again does
        // nothing.
        if (seedEdit->text().isEmpty())
            redesign();
    });
}

void DesignDialog::showOptions(const DesignOptions &options)
{
    // The blockers last until the function returns. Without them each line below would start a
    // design from half the new values, and the plate box would put its default volume in the
    // field.
    const QSignalBlocker plate(plateBox), volume(volumeBox), vehicle(vehicleBox), replicates(replicatesBox),
            controls(controlsBox), edge(edgeBox), placement(placementBox);
    plateBox->setCurrentIndex(plateBox->findData(options.format.wellCount()));
    volumeBox->setValue(options.wellVolume);
    vehicleBox->setValue(options.vehicleInWells);
    replicatesBox->setValue(options.replicates);
    controlsBox->setValue(options.controls);
    edgeBox->setValue(options.avoidEdge);
    placementBox->setCurrentIndex(placementBox->findData(int(options.placement)));
}

void DesignDialog::chooseList()
{
    const QString fileName = QFileDialog::getOpenFileName(this, tr("Compound list"), LastFolder::folder(),
                                                          tr("CSV (*.csv);;All files (*)"));
    // An empty name means that the file dialog was cancelled: the list in use stays.
    if (fileName.isEmpty())
        return;
    LastFolder::remember(fileName);
    // The name fits the field; where it is, its tooltip says.
    listEdit->setText(QFileInfo(fileName).fileName());
    listEdit->setToolTip(fileName);
    QByteArray bytes;
    QString error;
    QList<Compound> list;
    const bool read = readRegularFile(fileName, tr("compound lists"), &bytes, &error)
                      && readCompoundList(bytes, &list, &error);
    // Set or cleared at every choice, so a good list removes the error of the one before.
    listError = read ? QString() : tr("Cannot design plates from %1:\n%2.").arg(fileName, error);
    listPath = fileName;
    // Called after a failure too, as listError makes redesign stop before it looks at the
    // compounds. The reference is read from the box as a copy before setCompounds clears it.
    setCompounds(list, fileName, referenceBox->currentData().toString());
    redesign();
}

QString DesignDialog::listFile() const
{
    // Set by chooseList alone: a design kept with the plate names its source in listSource and
    // leaves this as it was.
    return listPath;
}

void DesignDialog::setCompounds(const QList<Compound> &list, const QString &source, const QString &reference)
{
    compounds = list;
    listSource = source;
    // The reference chosen stays chosen while the new list has it.
    const QSignalBlocker blocker(referenceBox);
    // Clearing and refilling move the current entry, which without the blocker would start designs
    // midway.
    referenceBox->clear();
    referenceBox->addItem(tr("(none)"), QString());
    for (const Compound &compound : compounds)
        referenceBox->addItem(compound.name, compound.name);
    // findData gives -1 for a reference the new list lacks, and the maximum turns that into 0, the
    // entry for none.
    referenceBox->setCurrentIndex(std::max(0, referenceBox->findData(reference)));
}

void DesignDialog::sizeChosen()
{
    // A well of another plate size holds another volume, as the command's default.
    const QSignalBlocker blocker(volumeBox);
    // Replaces a volume the user typed as well. With the signal blocked, the call below is the
    // only design started by a change of size.
    volumeBox->setValue(DesignOptions::defaultWellVolume(designedFormat()));
    redesign();
}

void DesignDialog::redesign()
{
    // Everything shown of the last design goes first, so a refusal further down leaves neither its
    // preview nor an Apply for it.
    designed = DesignedFiles();
    preview->setPlates({}, {}, DesignOptions());
    summaryLabel->clear();
    applyButton->setEnabled(false);
    const PlateFormat format = designedFormat();
    sizeNote->setText(format == windowFormat
                              ? QString()
                              : tr("The window's plate has %1: Apply starts a plate of %2 and its undo history "
                                   "anew, as New Plate of Another Size does.")
                                        .arg(windowFormat.description(), format.description()));
    // An error of the list comes before the test for an empty one, since a list that failed to
    // read may be empty too and needs its reason shown.
    if (!listError.isEmpty()) {
        refuse(listError);
        return;
    }
    if (compounds.isEmpty()) {
        refuse(QString());
        summaryLabel->setText(tr("Choose a compound list to see its plates."));
        return;
    }
    DesignOptions options;
    options.format = format;
    options.wellVolume = volumeBox->value();
    options.vehicleInWells = vehicleBox->value();
    options.replicates = replicatesBox->value();
    options.controls = controlsBox->value();
    options.reference = referenceBox->currentData().toString();
    options.avoidEdge = edgeBox->value();
    options.placement = Placement(placementBox->currentData().toInt());
    if (seedEdit->text().isEmpty()) {
        options.seed = QRandomGenerator::global()->generate();
        // The seed drawn is kept in the field, so the next change of another field designs with
        // the same seed and not with a new draw.
        seedEdit->setText(QString::number(options.seed));
    }
    bool number = false;
    // The drawn seed and a typed one both pass through here. A typed 9999999999 gets past the
    // validator but not past 32 bits, and is refused below.
    options.seed = seedEdit->text().toUInt(&number);
    if (!number) {
        refuse(tr("The seed takes a whole number from 0 to 4294967295, not %1.").arg(seedEdit->text()));
        return;
    }
    // Designed on a thread of the pool while the dialog keeps drawing: a
    // large plate takes longer than a frame. A field that changes meanwhile,
    // as a held spin box arrow changes it, asks for a newer design, and
    // this one is dropped.
    const quint64 asked = ++designsAsked;
    const QList<Compound> list = compounds;
    DesignedFiles made;
    QString error;
    bool madeAll = false;
    // The work writes to locals of this call by reference, and they are read right after, so
    // runAside must not return before the work is done.
    runAside([&] { madeAll = makeDesignedFiles(list, options, &made, &error); });
    // If this call is number 5 and a changed field has meanwhile asked for number 6, the result is
    // dropped before any widget is touched, and the newer call shows its own.
    if (asked != designsAsked)
        return;
    if (!madeAll) {
        refuse(tr("Cannot design plates from %1:\n%2.").arg(listSource, error));
        return;
    }
    designed = made;
    // An empty message hides the area, which takes away the refusal of an earlier attempt.
    refuse(QString());
    preview->setPlates(designed.placed, compounds, options);
    summaryLabel->setText(designed.placed.size() == 1
                                  ? tr("Seed %1: one plate").arg(options.seed)
                                  : tr("Seed %1: %2 plates").arg(options.seed).arg(designed.placed.size()));
    applyButton->setEnabled(true);
}

// Shows the message only; redesign has already dropped the design and disabled Apply by the time
// it calls this.
void DesignDialog::refuse(const QString &message)
{
    messageLabel->setText(message);
    messageArea->setVisible(!message.isEmpty());
}
