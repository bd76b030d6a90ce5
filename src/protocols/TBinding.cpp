/*
 * Defines the destructor through which implementations can be deleted by base pointer.
 */
#include "TBinding.h"

TBinding::~TBinding() = default;
