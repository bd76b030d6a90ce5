/*
 * Defines the category once; the header only declares it for other sources.
 */
#include "TransportsLogging.h"

Q_LOGGING_CATEGORY(lcTransports, "builder.transports")
