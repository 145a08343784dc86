#pragma once

class QString;
struct ReportModule;

// Loads tessaro-cli's report module: beside the program, as a build leaves
// it, else in the program's library folder, as the package installs it.
// Returns null and says why when neither place holds a module that works.
const ReportModule *loadReportModule(QString *error);
