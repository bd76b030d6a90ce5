/*
 * An empty class whose includes must all pass the checker.
 */
#pragma once
#include "Node.h"
#include "ui_Hub.h"
#include "Generated.h"

class Hub
{};
