/*
 * An empty bottom-layer class; it includes nothing, so nothing goes up.
 */
#pragma once

class Base
{};
