#pragma once
#include <QLoggingCategory>

// One category for the device tree.
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
