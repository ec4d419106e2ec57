// titlecheck's version, as --version, JSON and SARIF give it: the programs' one
// version (the file VERSION, through the generated vs_version.h).
#pragma once

#include "vs_version.h"

constexpr char kTitlecheckVersion[] = VS_VERSION_TEXT;

// Where a SARIF front end sends a reader to learn about the tool: the makers'
// guide, which documents every rule. A release that publishes the guide sets
// its address here.
constexpr char kTitlecheckInformationUri[] = "urn:titlecheck:makers-guide";
