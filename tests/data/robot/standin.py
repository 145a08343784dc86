"""A stand-in for the protocol object of a pipetting robot's protocol API.

Run as `python3 standin.py PROTOCOL.py LABWARE.csv`: it loads the protocol,
checks that its API level is declared where that level reads it, calls its
run() with a recording protocol object and prints one line for each call
that moves liquid or tips:

    tip                       a tip picked up
    aspirate 18.75 Stock:A1   a volume drawn from a well of a labelled rack
    dispense 18.75 Mix:A1
    mix 3 93.75 Mix:A1        repetitions, volume, well
    drop                      the tip dropped

It refuses what a robot would refuse: labware, a pipette or tips the
labware definitions (LABWARE.csv) do not know, a well the labware lacks, a
slot taken twice or off the deck, two pipettes on one mount, liquid handled
without a tip, a volume outside the pipette's range or above what its tip
takes, a tip picked up over another, more tips than the racks hold.
"""

import runpy
import sys

DEFINITIONS = {}


def read_definitions(path):
    for line in open(path, encoding="utf-8"):
        fields = line.strip().split(",")
        if len(fields) != 6 or line.startswith("#") or fields[0] == "Kind":
            continue
        kind, name, rows, columns, least, most = fields
        DEFINITIONS[name] = {
            "kind": kind,
            "rows": int(rows or 1),
            "columns": int(columns or 1),
            "min": float(least or 0),
            "max": float(most),
        }


def row_letters(row):
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZ"[row] if row < 26 else "A" + "ABCDEF"[row - 26]


class Refused(Exception):
    pass


class Well:
    def __init__(self, rack, name):
        self.rack = rack
        self.name = name

    def __str__(self):
        return "%s:%s" % (self.rack, self.name)


class Labware:
    def __init__(self, load_name, label, rows=1, columns=1):
        self.load_name = load_name
        self.label = label
        self.names = ["%s%d" % (row_letters(r), c + 1) for c in range(columns) for r in range(rows)]

    def __getitem__(self, name):
        if name not in self.names:
            raise Refused("%s (%s) has no well %r" % (self.label, self.load_name, name))
        return Well(self.label, name)

    def wells(self):
        return [Well(self.label, name) for name in self.names]


class Pipette:
    def __init__(self, log, name, tip_racks):
        self.log = log
        self.tips = sum(len(rack.wells()) for rack in tip_racks)
        self.left = self.tips
        self.holding = False
        definition = DEFINITIONS[name]
        self.least = definition["min"]
        self.most = min([definition["max"]] + [DEFINITIONS[rack.load_name]["max"] for rack in tip_racks])

    def pick_up_tip(self):
        if self.holding:
            raise Refused("a tip picked up over another")
        if self.left == 0:
            raise Refused("out of tips")
        self.left -= 1
        self.holding = True
        self.log.append("tip")

    def drop_tip(self):
        if not self.holding:
            raise Refused("a tip dropped that was not held")
        self.holding = False
        self.log.append("drop")

    def reset_tipracks(self):
        self.left = self.tips

    def _liquid(self, what, volume, well):
        if not self.holding:
            raise Refused("%s without a tip" % what)
        if not isinstance(volume, (int, float)) or volume <= 0:
            raise Refused("%s of %r" % (what, volume))
        if volume < self.least or volume > self.most:
            raise Refused("%s of %r outside %r to %r" % (what, volume, self.least, self.most))
        if not isinstance(well, Well):
            raise Refused("%s into %r, no well" % (what, well))

    def aspirate(self, volume, well):
        self._liquid("aspirate", volume, well)
        self.log.append("aspirate %r %s" % (volume, well))

    def dispense(self, volume, well):
        self._liquid("dispense", volume, well)
        self.log.append("dispense %r %s" % (volume, well))

    def mix(self, repetitions, volume, well):
        self._liquid("mix", volume, well)
        if not isinstance(repetitions, int) or repetitions < 1:
            raise Refused("a mix of %r repetitions" % (repetitions,))
        self.log.append("mix %d %r %s" % (repetitions, volume, well))


class Protocol:
    def __init__(self):
        self.log = []
        self.slots = {}
        self.fixed_trash = Labware("trash", "Waste")
        self.mounts = {}

    def load_labware(self, load_name, location, label=None):
        if not isinstance(location, int) or not 1 <= location <= 11 or location in self.slots:
            raise Refused("labware in slot %r" % (location,))
        definition = DEFINITIONS.get(load_name)
        if not definition or definition["kind"] == "pipette":
            raise Refused("no labware definition %r" % (load_name,))
        self.slots[location] = Labware(load_name, label or load_name, definition["rows"], definition["columns"])
        return self.slots[location]

    def load_instrument(self, instrument_name, mount, tip_racks=()):
        known = DEFINITIONS.get(instrument_name, {}).get("kind") == "pipette"
        tips = all(DEFINITIONS.get(rack.load_name, {}).get("kind") == "tips" for rack in tip_racks)
        if mount in self.mounts or mount not in ("left", "right") or not known or not tip_racks or not tips:
            raise Refused("a pipette %r on %r with %d tip racks" % (instrument_name, mount, len(tip_racks)))
        self.mounts[mount] = Pipette(self.log, instrument_name, tip_racks)
        return self.mounts[mount]

    def pause(self, message):
        if not message:
            raise Refused("a pause that says nothing")


def main(path, definitions):
    read_definitions(definitions)
    protocol_file = runpy.run_path(path)
    level = protocol_file["metadata"].get("apiLevel", "")
    if "requirements" in protocol_file or not level.startswith("2."):
        raise Refused("API level %r, declared in the metadata only up to 2.14" % level)
    if not protocol_file["metadata"].get("protocolName"):
        raise Refused("a protocol without a name")
    protocol = Protocol()
    protocol_file["run"](protocol)
    if any(pipette.holding for pipette in protocol.mounts.values()):
        raise Refused("a tip still held at the end")
    print("\n".join(protocol.log))


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2])
    except Refused as refusal:
        print("refused: %s" % refusal, file=sys.stderr)
        sys.exit(1)
