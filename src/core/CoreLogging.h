#pragma once
#include <QLoggingCategory>

// Diagnostics of the utilities every layer uses.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
