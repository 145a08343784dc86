#pragma once

#include <QString>

// The two worked examples of a serial dilution, as the bench procedure
// must read byte for byte.
namespace WorkedExamples {

// Wells A4 .. A1 at 100, 50, 25 and 12.5 ng/ul, 100 ul each, stock 1000 ng/ul.
inline const QString massText = QStringLiteral(
    "Total stock consumption for this dilution is: 18750ng\n"
    "You will need  18.75ul of stock solution.\n"
    "Add 168.75ul of buffer to get to the total liquid volume of 187.5ul for all dilutions. \n"
    "Now: \n"
    "1.) Pipette100ul of liquid to well A4. Add 87.5ul of buffer to the remaining 87.5ul.\n"
    "You now have 175ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
    "\n"
    "2.) Pipette100ul of liquid to well A3. Add 75ul of buffer to the remaining 75ul.\n"
    "You now have 150ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
    "\n"
    "3.) Pipette100ul of liquid to well A2. Add 50ul of buffer to the remaining 50ul.\n"
    "You now have 100ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
    "\n"
    "4.)Pipette 100ul to well A1");

// Wells B3 .. B1 at 100, 10 and 1 uM, 200 ul each, stock 1000 uM.
inline const QString molarText = QStringLiteral(
    "Total stock consumption for this dilution is: 0.0222uMol\n"
    "You will need  22.2ul of stock solution.\n"
    "Add 199.8ul of buffer to get to the total liquid volume of 222ul for all dilutions. \n"
    "Now: \n"
    "1.) Pipette200ul of liquid to well B3. Add 198ul of buffer to the remaining 22ul.\n"
    "You now have 220ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
    "\n"
    "2.) Pipette200ul of liquid to well B2. Add 180ul of buffer to the remaining 20ul.\n"
    "You now have 200ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
    "\n"
    "3.)Pipette 200ul to well B1");

}
