/*
 * An empty middle-layer class whose one include goes down to core.
 */
#pragma once
#include "Base.h"

class Node
{};
