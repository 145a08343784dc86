# A dilution plan written by Tessaro: one tip for each run of operations.
# The deck, as this protocol loads it:
#   slot 1: Stock, opentrons_24_tuberack_nest_1.5ml_snapcap
#   slot 2: Mix, opentrons_24_tuberack_nest_2ml_snapcap
#   slot 3: Buffer, nest_12_reservoir_15ml
#   slot 4: Plate, corning_96_wellplate_360ul_flat
#   slot 5: tips for the right pipette, opentrons_96_tiprack_20ul
#   slot 6: tips for the left pipette, opentrons_96_tiprack_300ul
#   slot 12: the trash
# Load before the run (ul, the dead volume included):
#   Stock A1: 18.75 ul
#   Buffer A1: 381.25 ul
# Tips: 1 for the right pipette (p20_single_gen2, 1.00 to 20.00 ul)
# Tips: 12 for the left pipette (p300_single_gen2, 20.00 to 300.00 ul)
metadata = {"protocolName": "worked-example.xml", "author": "Tessaro", "apiLevel": "2.13"}


def run(protocol):
    racks = {}
    racks["Stock"] = protocol.load_labware("opentrons_24_tuberack_nest_1.5ml_snapcap", 1, "Stock")
    racks["Mix"] = protocol.load_labware("opentrons_24_tuberack_nest_2ml_snapcap", 2, "Mix")
    racks["Buffer"] = protocol.load_labware("nest_12_reservoir_15ml", 3, "Buffer")
    racks["Plate"] = protocol.load_labware("corning_96_wellplate_360ul_flat", 4, "Plate")
    right_tips = [protocol.load_labware("opentrons_96_tiprack_20ul", 5)]
    right = protocol.load_instrument("p20_single_gen2", "right", tip_racks=right_tips)
    right_used = [0]
    left_tips = [protocol.load_labware("opentrons_96_tiprack_300ul", 6)]
    left = protocol.load_instrument("p300_single_gen2", "left", tip_racks=left_tips)
    left_used = [0]

    def new_tip(pipette, tip_racks, used):
        if used[0] == sum(len(rack.wells()) for rack in tip_racks):
            protocol.pause("Put full tip racks in place of the empty ones.")
            pipette.reset_tipracks()
            used[0] = 0
        used[0] += 1
        pipette.pick_up_tip()

    new_tip(right, right_tips, right_used)
    right.aspirate(18.75, racks["Stock"]["A1"])
    right.dispense(18.75, racks["Mix"]["A1"])
    right.drop_tip()
    new_tip(left, left_tips, left_used)
    left.aspirate(168.75, racks["Buffer"]["A1"])
    left.dispense(168.75, racks["Mix"]["A1"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.mix(3, 93.75, racks["Mix"]["A1"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.aspirate(100.00, racks["Mix"]["A1"])
    left.dispense(100.00, racks["Plate"]["A4"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.aspirate(87.50, racks["Buffer"]["A1"])
    left.dispense(87.50, racks["Mix"]["A1"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.mix(3, 87.50, racks["Mix"]["A1"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.aspirate(100.00, racks["Mix"]["A1"])
    left.dispense(100.00, racks["Plate"]["A3"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.aspirate(75.00, racks["Buffer"]["A1"])
    left.dispense(75.00, racks["Mix"]["A1"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.mix(3, 75.00, racks["Mix"]["A1"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.aspirate(100.00, racks["Mix"]["A1"])
    left.dispense(100.00, racks["Plate"]["A2"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.aspirate(50.00, racks["Buffer"]["A1"])
    left.dispense(50.00, racks["Mix"]["A1"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.mix(3, 50.00, racks["Mix"]["A1"])
    left.drop_tip()
    new_tip(left, left_tips, left_used)
    left.aspirate(100.00, racks["Mix"]["A1"])
    left.dispense(100.00, racks["Plate"]["A1"])
    left.drop_tip()
