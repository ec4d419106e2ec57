// How much a finding matters. Info findings say how a file is read when all
// is well; they are shown only when asked for.
#pragma once

enum Severity { FINDING_INFO = 0, FINDING_NOTE = 1, FINDING_WARNING = 2, FINDING_ERROR = 3 };
