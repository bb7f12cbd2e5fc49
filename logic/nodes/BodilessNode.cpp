/*
 * Answers every movement test as unobstructed, whatever the displacement and offset.
 */
#include "logic/nodes/BodilessNode.h"

namespace QUADRON
{
SweepResult BodilessNode::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) { return SweepResult::unobstructed(); }
}
