/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "BDropSource.h"

BDropSource::~BDropSource() = default;
