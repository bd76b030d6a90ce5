/*
 * Gives the node interface its virtual destructor; everything else is left to implementers.
 */
#include "TBoundNode.h"

TBoundNode::~TBoundNode() = default;
