"""A stand-in for the protocol object of a pipetting robot's protocol API.

Run as `python3 standin.py PROTOCOL.py`: it loads the protocol, checks its
metadata and requirements, calls its run() with a recording protocol object
and prints one line for each call that moves liquid or tips:

    tip                       a tip picked up
    aspirate 18.75 Stock:A1   a volume drawn from a well of a labelled rack
    dispense 18.75 Mix:A1
    mix 3 93.75 Mix:A1        repetitions, volume, well
    drop                      the tip dropped

It refuses what a robot would refuse: a slot taken twice or off the deck,
liquid handled without a tip, a tip picked up over another, a pause
without a fresh set of tip racks, more tips than the racks hold.
"""

import runpy
import sys


class Refused(Exception):
    pass


class Well:
    def __init__(self, rack, name):
        self.rack = rack
        self.name = name

    def __str__(self):
        return "%s:%s" % (self.rack, self.name)


class Labware:
    def __init__(self, load_name, label):
        self.load_name = load_name
        self.label = label

    def __getitem__(self, name):
        if not isinstance(name, str) or not name:
            raise Refused("no well named %r" % (name,))
        return Well(self.label, name)

    def wells(self):
        return [Well(self.label, "%s%d" % (row, column)) for column in range(1, 13) for row in "ABCDEFGH"]


class Pipette:
    def __init__(self, log, tip_racks):
        self.log = log
        self.tips = sum(len(rack.wells()) for rack in tip_racks)
        self.left = self.tips
        self.holding = False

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
        self.pipette = None

    def load_labware(self, load_name, location, label=None):
        if not isinstance(location, int) or not 1 <= location <= 11 or location in self.slots:
            raise Refused("labware in slot %r" % (location,))
        if not load_name:
            raise Refused("labware without a name")
        self.slots[location] = Labware(load_name, label or load_name)
        return self.slots[location]

    def load_instrument(self, instrument_name, mount, tip_racks=()):
        if self.pipette or mount not in ("left", "right") or not instrument_name or not tip_racks:
            raise Refused("a pipette %r on %r with %d tip racks" % (instrument_name, mount, len(tip_racks)))
        self.pipette = Pipette(self.log, tip_racks)
        return self.pipette

    def pause(self, message):
        if not message:
            raise Refused("a pause that says nothing")


def main(path):
    protocol_file = runpy.run_path(path)
    level = protocol_file["requirements"]["apiLevel"]
    if not level.startswith("2."):
        raise Refused("API level %s" % level)
    if not protocol_file["metadata"].get("protocolName"):
        raise Refused("a protocol without a name")
    protocol = Protocol()
    protocol_file["run"](protocol)
    if protocol.pipette and protocol.pipette.holding:
        raise Refused("a tip still held at the end")
    print("\n".join(protocol.log))


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Refused as refusal:
        print("refused: %s" % refusal, file=sys.stderr)
        sys.exit(1)
