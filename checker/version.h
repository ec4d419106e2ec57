// titlecheck's version, as --version, JSON and SARIF give it.
#pragma once

constexpr char kTitlecheckVersion[] = "1.1.0";
