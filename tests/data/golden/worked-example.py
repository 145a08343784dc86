# A dilution plan written by Tessaro: one tip for each run of operations.
metadata = {"protocolName": "worked-example.xml", "author": "Tessaro"}
requirements = {"apiLevel": "2.13"}


def run(protocol):
    racks = {}
    racks["Stock"] = protocol.load_labware("screw tubes", 1, "Stock")
    racks["Mix"] = protocol.load_labware("snap tubes", 2, "Mix")
    racks["Buffer"] = protocol.load_labware("trough", 3, "Buffer")
    racks["Plate"] = protocol.load_labware("flat 96", 4, "Plate")
    tip_racks = [protocol.load_labware("tips 300", 5)]
    pipette = protocol.load_instrument("single 300", "right", tip_racks=tip_racks)
    capacity = sum(len(rack.wells()) for rack in tip_racks)
    used = [0]

    def new_tip():
        if used[0] == capacity:
            protocol.pause("Put full tip racks in place of the empty ones.")
            pipette.reset_tipracks()
            used[0] = 0
        used[0] += 1
        pipette.pick_up_tip()

    new_tip()
    pipette.aspirate(18.75, racks["Stock"]["A1"])
    pipette.dispense(18.75, racks["Mix"]["A1"])
    pipette.drop_tip()
    new_tip()
    pipette.aspirate(168.75, racks["Buffer"]["A1"])
    pipette.dispense(168.75, racks["Mix"]["A1"])
    pipette.drop_tip()
    new_tip()
    pipette.mix(3, 93.75, racks["Mix"]["A1"])
    pipette.drop_tip()
    new_tip()
    pipette.aspirate(100.00, racks["Mix"]["A1"])
    pipette.dispense(100.00, racks["Plate"]["A4"])
    pipette.drop_tip()
    new_tip()
    pipette.aspirate(87.50, racks["Buffer"]["A1"])
    pipette.dispense(87.50, racks["Mix"]["A1"])
    pipette.drop_tip()
    new_tip()
    pipette.mix(3, 87.50, racks["Mix"]["A1"])
    pipette.drop_tip()
    new_tip()
    pipette.aspirate(100.00, racks["Mix"]["A1"])
    pipette.dispense(100.00, racks["Plate"]["A3"])
    pipette.drop_tip()
    new_tip()
    pipette.aspirate(75.00, racks["Buffer"]["A1"])
    pipette.dispense(75.00, racks["Mix"]["A1"])
    pipette.drop_tip()
    new_tip()
    pipette.mix(3, 75.00, racks["Mix"]["A1"])
    pipette.drop_tip()
    new_tip()
    pipette.aspirate(100.00, racks["Mix"]["A1"])
    pipette.dispense(100.00, racks["Plate"]["A2"])
    pipette.drop_tip()
    new_tip()
    pipette.aspirate(50.00, racks["Buffer"]["A1"])
    pipette.dispense(50.00, racks["Mix"]["A1"])
    pipette.drop_tip()
    new_tip()
    pipette.mix(3, 50.00, racks["Mix"]["A1"])
    pipette.drop_tip()
    new_tip()
    pipette.aspirate(100.00, racks["Mix"]["A1"])
    pipette.dispense(100.00, racks["Plate"]["A1"])
    pipette.drop_tip()
