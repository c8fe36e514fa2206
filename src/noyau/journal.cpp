#include "journal.h"

namespace orvalune {

// Lines go out at the info level, below the warning threshold: off unless a rule turns them on.
Q_LOGGING_CATEGORY(journalReseau, "orvalune.reseau", QtWarningMsg)
Q_LOGGING_CATEGORY(journalEntrepot, "orvalune.entrepot", QtWarningMsg)

} // namespace orvalune
