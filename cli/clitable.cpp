/*
 * Holds the program's commands, export formats and options as tables, and builds from them the
 * help text, the manual page and the guide's Markdown. Lookups by name return pointers into the
 * command and format tables, while an option is turned into the object Qt's parser takes. Each
 * table is built on its first use and kept until the program ends, so its texts stay in the
 * language installed at that moment. A new entry shows up in the manual page and the guide by
 * itself, at its place in the table.
 */
#include "cli/clitable.h"

#include "cli/clicommands.h"
#include "core/outputs/picklist.h"

#include <QCoreApplication>

namespace CliTable {

namespace {

// Free functions have no class to supply a translation context, so it is fixed here; translations
// of these texts must be filed under the same name.
QString tr(const char *text)
{
    return QCoreApplication::translate("CliTable", text);
}

// A text as man(7) shows it: backslashes and hyphens escaped, and a line
// that would start with a control character kept as text.
QString roff(const QString &text)
{
    // Backslashes go first, because the hyphen's escape brings in one of its own: "-o" becomes
    // "\-o", while the other order would turn it into "\e-o".
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\e")).replace(QLatin1Char('-'), QLatin1String("\\-"));
    // A dot or an apostrophe at the start of a line makes it a request to the formatter; the
    // zero-width "\&" in front prevents that. Just the start of the whole text is tested, so a
    // text with line breaks inside would need each of its lines passed separately.
    if (escaped.startsWith(QLatin1Char('.')) || escaped.startsWith(QLatin1Char('\'')))
        escaped.prepend(QLatin1String("\\&"));
    return escaped;
}

// A paragraph broken between words into lines of at most 79 characters.
QString wrapped(const QString &paragraph)
{
    // Lines are filled greedily, with the length of the current line counted along. Runs of spaces
    // shrink to one, since the empty parts between them are skipped.
    QString text;
    int lineLength = 0;
    for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. After 75 characters a word of 3 still fits (79), and
        // one of 4 starts a new line (80). The test for a line already begun keeps a word longer
        // than 79 from leaving an empty line before it; such a word is not cut.
        if (lineLength > 0 && lineLength + 1 + word.size() > 79) {
            text += QLatin1Char('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            text += QLatin1Char(' ');
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    return text;
}

// An option as it is typed: "--wells WELLS", "-o, --output FILE".
QString typed(const Option &option)
{
    // The number of hyphens follows from the length of the name alone: one character takes one
    // hyphen, anything longer takes two.
    QStringList names;
    for (const QString &name : option.names)
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    // A switch has no value name, so nothing is added after its names, not even a space:
    // "--force".
    return names.join(QStringLiteral(", ")) + (option.value.isEmpty() ? QString() : QLatin1Char(' ') + option.value);
}

// The options the parser makes of its own.
const QList<Option> &parserOptions()
{
    // These are listed for the manual page and the guide only. They stay out of options(), so
    // option() does not find them: the parser adds them itself, and adding an option name twice
    // fails.
    static const QList<Option> own = {{{"h", "help"}, QString(), tr("Displays help on commandline options.")},
                                      {{"help-all"}, QString(), tr("Displays help including Qt specific options.")},
                                      {{"v", "version"}, QString(), tr("Displays version information.")}};
    return own;
}

// Shown as they stand in the guide, and through roff() in the manual page. Neighbouring literals
// without a comma between them form one string, so the protocol example is a single entry spread
// over four literals; a comma lost elsewhere would join two examples into one.
const QStringList &examples()
{
    static const QStringList all = {
        "tessaro-cli procedure plate.tessaro --wells A1,A2,A3,A4",
        "tessaro-cli check plate.tessaro",
        "tessaro-cli export gwl plate.tessaro -o plate.gwl --tip-policy per-source",
        "tessaro-cli export protocol plate.tessaro --stock-type opentrons_24_tuberack_nest_1.5ml_snapcap "
        "--tube-type opentrons_24_tuberack_nest_2ml_snapcap --plate-type corning_96_wellplate_360ul_flat "
        "--buffer-type nest_12_reservoir_15ml --pipette p20_single_gen2 --tip-rack opentrons_96_tiprack_20ul "
        "--pipette p300_single_gen2 --tip-rack opentrons_96_tiprack_300ul -o plan.py",
        "tessaro-cli export picklist plate.tessaro --source-type 384PP_AQ_BP -o picklist.csv",
        "tessaro-cli import layout.csv -o plate.tessaro",
        "tessaro-cli design compounds.csv -o screen.tessaro --plate 384 --replicates 3 --controls 16 "
        "--avoid-edge 1 --placement random",
        "tessaro-cli labware"};
    return all;
}

} // namespace

// The order here is the order in the help, the manual page and the guide. Command names and
// arguments go into the manual page without roff(), so one with a hyphen or a backslash would have
// to be escaped there first. Descriptions are escaped, but must stay on one line and free of "|",
// which would split a row of the guide's table.
const QList<Command> &commands()
{
    static const QList<Command> all = {
        {"procedure", "FILE",
         tr("Prints the bench procedure of each series, each after a heading \"== NAME: WELLS\"; a single series "
            "named with --wells prints its procedure alone, as the window's Calculate shows it."),
         tr("procedure takes one experiment file."), CliCommands::procedure},
        {"check", "FILE",
         tr("Prints every volume that cannot be pipetted or does not fit, one line each; exit status 1 when "
            "there is any."),
         tr("check takes one experiment file."), CliCommands::check},
        {"export", "FORMAT FILE",
         tr("Writes the plate or its plan in one of the formats below. Transfers, worklists, protocols and "
            "picklists are not written from a plan that cannot be pipetted (exit status 1) unless --force is "
            "given."),
         tr("export takes a format and one experiment file."), CliCommands::exportFile},
        {"import", "LAYOUT",
         tr("Reads a plate layout (CSV: a table of wells, or plate-shaped grids) and writes it as an experiment "
            "file of the smallest standard plate that holds its wells."),
         tr("import takes one experiment file."), CliCommands::importLayout},
        {"design", "LIST",
         tr("Lays whole plates out from a compound list (CSV: Compound, Stock, Stock_units, Molar_mass (optional), "
            "Vehicle, Vehicle_in_stock, Top, Top_units, Factor, Points) and writes each plate, planned and checked, "
            "as an experiment file that keeps the design, with its layout (CSV) beside it: -o PLATE.tessaro, then "
            "PLATE-2.tessaro, ... for the compounds that do not fit, a compound never split. Prints the seed."),
         tr("design takes one compound list."), CliCommands::design},
        {"labware", QString(),
         tr("Lists every labware type, tip rack, pipette and droplet plate the bench may name, with its places "
            "and volumes: the shipped catalogue, then the user's own types from Tessaro/labware.csv in the "
            "user's data folder."),
         tr("labware takes no file."), CliCommands::labware}};
    return all;
}

// The last text is empty for a format that may go to standard output; picklist and pdf carry the
// message for a run without -o. As with the commands, names reach the manual page unescaped, and
// descriptions must hold neither a line break nor a "|".
const QList<Format> &formats()
{
    static const QList<Format> all = {
        {"platemap", tr("the grid of concentrations, a line for each row of the plate (CSV)"), Output::PlateMap, {}},
        {"wells", tr("one line for each well that holds a series (CSV)"), Output::WellList, {}},
        {"layout", tr("every well of the plate as a table, to read back with import (CSV)"), Output::Layout, {}},
        {"transfers", tr("a transfer list of the serial dilution, or of each well straight from the stock (CSV)"),
         Output::Transfers, {}},
        {"gwl", tr("a worklist for a liquid-handling robot, saying first what to load where"), Output::Worklist, {}},
        {"picklist",
         tr("a droplet dispenser's picklist in nl, with NAME-fill.csv, NAME-sources.csv and NAME-achieved.csv "
            "beside it; -o is needed"),
         Output::Picklist,
         tr("A picklist is written to a file, with its achieved concentrations and source plate beside it: name "
            "it with -o.")},
        {"protocol",
         tr("a Python protocol for a pipetting robot, with its deck map; it needs a type for every rack it uses, "
            "--pipette and --tip-rack"),
         Output::Protocol, {}},
        {"pdf", tr("the report; -o is needed"), Output::Pdf, tr("A PDF is written to a file: name it with -o.")}};
    return all;
}

// The match is exact, case included: "Export" gives null. The pointer leads into the static table,
// so it stays valid as long as the program runs and is not the caller's to delete.
const Command *command(const QString &name)
{
    for (const Command &known : commands()) {
        if (known.name == name)
            return &known;
    }
    return nullptr;
}

// Works as command() does, over the formats: an unknown name gives null, which the caller has to
// test before use.
const Format *format(const QString &name)
{
    for (const Format &known : formats()) {
        if (known.name == name)
            return &known;
    }
    return nullptr;
}

namespace {

// Everything but the final name is joined with commas, then the joining word and the final name
// follow. The list must not be empty, since last() needs an element; a single name "a" would come
// out as " or a", with nothing before the word. The joining word is used as given, so a translated
// one has to be passed in.
QString sentenceList(const QStringList &names, const QString &last)
{
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + last + QLatin1Char(' ')
            + names.last();
}

} // namespace

// With "or" this gives "procedure, check, export, import, design or labware".
QString commandNames(const QString &last)
{
    QStringList names;
    for (const Command &known : commands())
        names.append(known.name);
    return sentenceList(names, last);
}

// With "and" this gives "platemap, wells, layout, transfers, gwl, picklist, protocol and pdf".
QString formatNames(const QString &last)
{
    QStringList names;
    for (const Format &known : formats())
        names.append(known.name);
    return sentenceList(names, last);
}

// The long name has to stand last in each entry, because option() compares that one alone. An
// empty value name makes the option a switch; any other makes the parser expect a value after it.
const QList<Option> &options()
{
    // The range of mixing cycles and the default source plate type are filled in from the
    // constants and functions of the core, so the texts follow when those change. The other
    // defaults are written out in the descriptions and have to be kept in step by hand.
    static const QList<Option> all = {
        {{"wells"}, "WELLS", tr("The wells to use, such as A1,A2,A10; A10 and A_10 name the same well.")},
        {{"method"}, "METHOD", tr("Transfers: serial (default) or direct.")},
        {{"o", "output"}, "FILE", tr("Write to this file instead of standard output.")},
        {{"force"}, QString(), tr("Write transfers, gwl, protocol and picklist even when the plan cannot be pipetted.")},
        {{"min-volume"}, "UL", tr("The smallest volume to pipette, in ul.")},
        {{"well-capacity"}, "UL", tr("What a well holds, in ul.")},
        {{"tube-capacity"}, "UL", tr("What the mixing tube holds, in ul.")},
        {{"dead-volume"}, "UL", tr("What stays in a tube whenever liquid is drawn from it, in ul.")},
        {{"mix-cycles"}, "COUNT",
         tr("How many times a worklist draws up and dispenses to mix a tube (%1 to %2).")
                 .arg(PipettingLimits::fewestMixCycles)
                 .arg(PipettingLimits::mostMixCycles)},
        {{"tip-policy"}, "POLICY",
         tr("per-transfer (a new tip for every transfer, the default) or per-source (one tip per source liquid).")},
        {{"stock-label"}, "LABEL", tr("The label of the stock rack (Stock).")},
        {{"stock-type"}, "TYPE", tr("The labware type of the stock rack.")},
        {{"tube-label"}, "LABEL", tr("The label of the mixing-tube rack (Mix).")},
        {{"tube-type"}, "TYPE", tr("The labware type of the racks of mixing tubes and pre-dilutions.")},
        {{"diluent-label"}, "LABEL", tr("The label of the diluent rack (Diluent).")},
        {{"diluent-type"}, "TYPE", tr("The labware type of the diluent rack.")},
        {{"vehicle-label"}, "LABEL", tr("The label of the vehicle's trough (Vehicle).")},
        {{"vehicle-type"}, "TYPE", tr("The labware type of the vehicle's trough.")},
        {{"buffer-label"}, "LABEL", tr("The label of the buffer's trough (Buffer).")},
        {{"buffer-type"}, "TYPE", tr("The labware type of the buffer's trough.")},
        {{"plate-label"}, "LABEL", tr("The label of the plate (Plate).")},
        {{"plate-type"}, "TYPE", tr("The labware type of the plate.")},
        {{"waste-label"}, "LABEL", tr("The label of the waste (Waste).")},
        {{"liquid-class"}, "NAME", tr("The liquid class written in worklists (none).")},
        {{"tip-volume"}, "UL", tr("The most a worklist's tip takes, in ul (the tip rack's, or 1000).")},
        {{"pipette"}, "NAME",
         tr("A pipette a robot protocol loads: given once, or twice for the right and the left mount.")},
        {{"tip-rack"}, "TYPE", tr("The labware type of a pipette's tip racks, in the order of --pipette.")},
        {{"source-type"}, "TYPE", tr("The droplet dispenser's source plate type (%1).").arg(defaultSourceType())},
        {{"destination-type"}, "TYPE",
         tr("The droplet dispenser's destination plate type (the first of the plate's shape).")},
        {{"plate"}, "WELLS", tr("Design: the plate's size, 96 (default), 384 or 1536 wells.")},
        {{"volume"}, "UL", tr("Design: the volume of each well, in ul (100 in 96 wells, 40 in 384, 8 in 1536).")},
        {{"vehicle-in-wells"}, "PERCENT", tr("Design: the vehicle's share of each well, in percent (1).")},
        {{"replicates"}, "COUNT", tr("Design: the wells of each concentration (1).")},
        {{"controls"}, "COUNT", tr("Design: the vehicle controls on every plate, spread over its rows and columns (0).")},
        {{"reference"}, "NAME", tr("Design: a compound of the list placed on every plate.")},
        {{"avoid-edge"}, "RINGS", tr("Design: the rings of wells from the edge left empty, 0 (default), 1 or 2.")},
        {{"placement"}, "PLACEMENT",
         tr("Design: blocks (each series in a compact block, the default) or random (every well at random, "
            "replicates apart).")},
        {{"seed"}, "N", tr("Design: the seed of a random placement; a new one is drawn without it.")}};
    return all;
}

// Only the long name finds an option: "output" does, "o" does not. The value name is lowered for
// the parser's help, so "FILE" in the manual page reads "file" there, and an empty one stays
// empty, which Qt takes as a switch.
QCommandLineOption option(const QString &name)
{
    for (const Option &known : options()) {
        if (known.names.last() == name)
            return QCommandLineOption(known.names, known.description, known.value.toLower());
    }
    // A name not in the table is a mistake in the program, not in what the user typed, so the run
    // is aborted at once. The return below it is not reached.
    qFatal("tessaro-cli has no option --%s", qPrintable(name));
    return QCommandLineOption(name);
}

// Joins an opening sentence, one line for each command, the format names on one line and a closing
// paragraph. Options are left out, as the parser lists them itself after this text.
QString helpDescription()
{
    QString text = tr("The plan of a Tessaro experiment file, without a window.") + QStringLiteral("\n\n");
    // The trim removes the space left behind when a command takes no arguments, as with labware.
    // The two spaces of indent are added outside it and so survive.
    for (const Command &command : commands())
        text += QStringLiteral("  ") + QStringLiteral("%1 %2").arg(command.name, command.arguments).trimmed() + QLatin1Char('\n');
    text += QStringLiteral("\nFORMAT: ");
    QStringList names;
    for (const Format &format : formats())
        names.append(format.name);
    text += names.join(QStringLiteral(", ")) + QStringLiteral(".\n\n");
    // This paragraph alone is broken into lines; the lines above it are laid out by hand and
    // wrapped() would run them together.
    text += wrapped(tr("Without --wells, every series of the plate. A file that cannot be read, wells that are not on "
               "the plate, or a bench that names a label twice or a type the catalogue lacks give exit status 2. "
               "Types are names that tessaro-cli labware lists; a user adds their own in Tessaro/labware.csv in "
               "their data folder. man tessaro-cli says what each command and format does."));
    return text;
}

// Builds the page section by section, with the markup written here and the descriptions from the
// tables passed through roff() so that none of their characters act as markup. Each request needs
// a line of its own, so each piece has to end with a line break before the next begins.
QString manualPage()
{
    QString page = QStringLiteral(".TH TESSARO-CLI 1 \"December 2026\" \"Tessaro 1.0\" \"User Commands\"\n"
                                  ".SH NAME\n"
                                  "tessaro-cli \\- plan, check and export the serial dilutions of a Tessaro "
                                  "experiment\n"
                                  ".SH SYNOPSIS\n");
    // The formatter fills lines, so each command after the first is preceded by a break; without
    // it the whole synopsis would run together in one paragraph.
    for (int k = 0; k < commands().size(); ++k) {
        const Command &command = commands().at(k);
        page += (k > 0 ? QStringLiteral(".br\n") : QString()) + QStringLiteral(".B tessaro-cli %1\n").arg(command.name);
        // Without arguments the italic line is left out, as the macro would have nothing to set.
        if (!command.arguments.isEmpty())
            page += QStringLiteral(".I %1\n").arg(command.arguments);
        // labware is told apart by its name, so renaming it in the table means changing it here
        // too.
        if (command.name != QLatin1String("labware"))
            page += QStringLiteral("[\\fIOPTIONS\\fR]\n");
    }
    page += QStringLiteral(".SH DESCRIPTION\n")
            + roff(tr("tessaro-cli reads a Tessaro experiment file (.tessaro or .xml) as the window's Open does and "
                      "works on its series without a window. A series is the set of wells with a concentration "
                      "that share their dilution name, sample, stock, units and molar mass. Without --wells every "
                      "command acts on every series of the plate, in the order of their first wells."))
            + QLatin1Char('\n');
    // After .TP the next line is the tag and what follows is its indented text, so the tag must
    // fit on one line. Both values go into a single arg() call, which fills the places at once: a
    // "%1" inside a description would stay as it is.
    for (const Command &command : commands())
        page += QStringLiteral(".TP\n.B %1\n%2\n").arg(command.name, roff(command.description));
    page += QStringLiteral(".SH FORMATS\n");
    for (const Format &format : formats())
        page += QStringLiteral(".TP\n.B %1\n%2\n").arg(format.name, roff(format.description));
    page += QStringLiteral(".SH OPTIONS\n");
    // The parser's own options come after the program's. The typed form is escaped as well: "-o,
    // --output FILE" goes in as "\-o, \-\-output FILE".
    for (const Option &option : options() + parserOptions())
        page += QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(typed(option)), roff(option.description));
    page += QStringLiteral(".SH EXIT STATUS\n")
            + roff(tr("0 when the command succeeded and every volume can be pipetted; 1 when check found volumes "
                      "that cannot be pipetted, or an export was refused for them; 2 when the file cannot be read, "
                      "the wells are not on the plate or hold no series, a plan holds a volume that is not a "
                      "number, the bench names a label twice or a type the catalogue lacks, the user's labware "
                      "file cannot be read, or the command line is wrong."))
            + QStringLiteral("\n.SH EXAMPLES\n.nf\n");
    // Filling was switched off by .nf just before, so each example keeps its own line; .fi below
    // switches it on again for the section that follows.
    for (const QString &example : examples())
        page += roff(example) + QLatin1Char('\n');
    page += QStringLiteral(".fi\n.SH SEE ALSO\n.BR tessaro (1)\n");
    return page;
}

// Writes three tables, for commands, formats and options, then the examples in a shell block.
// Nothing is escaped for Markdown.
QString markdownList()
{
    QString text = QStringLiteral("| command | what it does |\n|---|---|\n");
    for (const Command &command : commands()) {
        // The trim again serves a command without arguments: the cell reads "tessaro-cli labware",
        // with no space before the closing backquote.
        text += QStringLiteral("| `%1` | %2 |\n")
                        .arg(QStringLiteral("tessaro-cli %1 %2").arg(command.name, command.arguments).trimmed(),
                             command.description);
    }
    // The line break in front leaves an empty line, which ends the table above; without it these
    // rows would be taken for more commands.
    text += QStringLiteral("\n| format | what `export` writes |\n|---|---|\n");
    for (const Format &format : formats())
        text += QStringLiteral("| `%1` | %2 |\n").arg(format.name, format.description);
    text += QStringLiteral("\n| option | what it does |\n|---|---|\n");
    for (const Option &option : options() + parserOptions())
        text += QStringLiteral("| `%1` | %2 |\n").arg(typed(option), option.description);
    text += QStringLiteral("\n```sh\n") + examples().join(QLatin1Char('\n')) + QStringLiteral("\n```\n");
    return text;
}

} // namespace CliTable
