#pragma once
#include <QLoggingCategory>

// One category for the device protocols and value transforms.
Q_DECLARE_LOGGING_CATEGORY(lcProtocols)
