#pragma once
#include <QLoggingCategory>

// One category for the device connections.
Q_DECLARE_LOGGING_CATEGORY(lcTransports)
