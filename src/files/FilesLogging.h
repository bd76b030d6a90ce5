#pragma once
#include <QLoggingCategory>

// One category for the readers, the writer and the archive.
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
