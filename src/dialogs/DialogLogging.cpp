/*
 * Defines the dialogs' logging category once; the header only declares it.
 */
#include "DialogLogging.h"

Q_LOGGING_CATEGORY(lcDialogs, "builder.dialogs")
