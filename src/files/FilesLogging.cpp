/*
 * Holds the single definition behind the category that the header declares.
 */
#include "FilesLogging.h"

Q_LOGGING_CATEGORY(lcFiles, "builder.files")
