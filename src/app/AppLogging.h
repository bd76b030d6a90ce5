#pragma once
#include <QLoggingCategory>

// Diagnostics of the application core.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
