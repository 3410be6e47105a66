// The whole machine as one JSON object, for kalvo-keys --json: the flags word and its fields,
// the settings, the view's texts, and both parts of every stack level and register. The schema
// is documented in kalvo-keys(1); the keys and their meaning only ever grow.
#pragma once

#include "calc_engine.h"

#include <string>

namespace kalvo {

/// The JSON text of the engine's state: UTF-8, one line, no trailing newline.
std::string MachineJson(const CCalcEngine& engine);

} // namespace kalvo
