#pragma once

class CliRun;

// The commands of tessaro-cli, a function each, run from the table of
// commands (clitable.h); each returns the program's exit status.
namespace CliCommands {

int procedure(const CliRun &run);
int check(const CliRun &run);
int exportFile(const CliRun &run);
int importLayout(const CliRun &run);
int design(const CliRun &run);
int labware(const CliRun &run);

} // namespace CliCommands
