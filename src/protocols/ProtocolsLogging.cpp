/*
 * Defines the single category object behind lcProtocols, filterable by its text name.
 */
#include "ProtocolsLogging.h"

Q_LOGGING_CATEGORY(lcProtocols, "builder.protocols")
