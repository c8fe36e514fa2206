#pragma once

// The client's logging categories. All are silent by default; a user's bug report can include
// their output with QT_LOGGING_RULES="orvalune.*=true". Nothing that could carry a secret is ever
// written through them: no cookie, no code, no header, no body, no query.

#include <QLoggingCategory>

namespace orvalune {

// One line per request once it has ended: method, path, status, hops, duration.
Q_DECLARE_LOGGING_CATEGORY(journalReseau)
// Failures to read or write the store file, and what the start-up tidying removed.
Q_DECLARE_LOGGING_CATEGORY(journalEntrepot)

} // namespace orvalune
