// titlecheck's version, as --version, JSON and SARIF give it.
#pragma once

constexpr char kTitlecheckVersion[] = "1.1.0";

// Where a SARIF front end sends a reader to learn about the tool: the makers'
// guide, which documents every rule. A release that publishes the guide sets
// its address here.
constexpr char kTitlecheckInformationUri[] = "urn:titlecheck:makers-guide";
