/*
 * Holds the one RunState, built on first use; a reset overwrites it in place.
 */
#include "core/RunState.h"

namespace pcp {

namespace { RunState& instance() { static RunState s; return s; } }

RunState& Run() { return instance(); }
void ResetRunState() { instance() = RunState{}; }

} // namespace pcp
