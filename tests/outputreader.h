#pragma once

#include "core/plan/liquidoperation.h"

#include <QByteArray>
#include <QString>

class PlateFormat;
struct PipettingLimits;

// Reads what Tessaro prints for the bench back into liquid operations, the
// way the robot or the person at the bench reads it, so that a test can carry
// out the printed output and not the plan it was made from. Every reader
// takes its output whole or refuses it with a message: a line it does not
// know, a place off its rack or a volume that is no number is never guessed.
namespace OutputReader {

// A transfer list: the CSV of rack, well, rack, well and volume in ul. A
// row whose source is its destination mixes that place.
bool readTransferList(const QByteArray &csv, const PlateFormat &format, LiquidOperations *operations,
                      QString *error);

// A GWL worklist: each transfer an aspirate and a dispense; each mix the
// limits' mixing cycles of aspirates and dispenses in one place. A wash
// ends each tip's work: a mix, or transfers from one source where the tip
// draws again only after dispensing into places that held nothing. Racks
// are read by the labels the limits' labware gives them, each with its
// labware type and liquid class. Positions count down the columns from 1,
// the plate's by its format and every other rack's as on a 96-well plate.
bool readWorklist(const QByteArray &gwl, const PlateFormat &format, const PipettingLimits &limits,
                  LiquidOperations *operations, QString *error);

// A robot protocol, read as a robot would run it: each rack loaded by a
// labware type of the catalogue in a slot of its own, each pipette by a
// pipette of the catalogue with its tip racks, every aspirate, dispense and
// mix by a pipette holding a tip, within that pipette's range and its tips'
// volume, at a well of its rack's type; the API level in the metadata; the
// deck map's loads enough for what is drawn.
bool readProtocol(const QByteArray &python, const PlateFormat &format, const PipettingLimits &limits,
                  LiquidOperations *operations, QString *error);

// The procedure text of one series, read as the first series of a bench of
// its own: its stock in the first place of the stock rack, its mix in the
// first mixing tube, its pre-dilutions in the first pre-dilution places;
// with a vehicle, its diluents made from the vehicle and the buffer in the
// first two places of the diluent rack (for the mix, for the wells), and a
// wells' diluent prepared in several tubes in the places after, each step
// drawing from the tube the procedure last said to take it from.
bool readProcedure(const QString &text, const PlateFormat &format, LiquidOperations *operations,
                   QString *error);

// One operation in a line, for messages and for comparing operations:
// "Transfer Stock:A1 -> Mix:A1 12.5", "Mix Plate:A_10 0".
QString describe(const LiquidOperation &operation);

} // namespace OutputReader
