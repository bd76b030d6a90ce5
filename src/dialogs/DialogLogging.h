#pragma once
#include <QLoggingCategory>

// Diagnostics of the application dialogs.
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)
