// titlecheck's version, as --version, JSON and SARIF give it: the programs' one
// version (the file VERSION, through the generated vs_version.h).
#pragma once

#include "vs_version.h"

constexpr char kTitlecheckVersion[] = VS_VERSION_TEXT;
