#pragma once
// A sum kept in a run program's storage and written once into its total record on file.

#include <cstdint>
#include <optional>
#include <string>

#include "COPYS/access_parameters.h"
#include "COPYS/codecs.h"
#include "COPYS/common_area.h"
#include "COPYS/program_calls.h"

namespace mrv {

class Runtime;

// Adds the sum to the total on file: insert by key 0, and when the combination is on file
// already (status 5) get equal, add and update. The caller's record holds the total's key and
// every field but the amount; amount is the record's amount field (signed packed, 15 digits).
// Answers nothing when the total is written, otherwise what failed, phrased to follow the name
// of the total ("was not inserted (status 84)").
std::optional<std::string> addToStoredTotal(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                            AccessCallArea& file, Bytes amount, int64_t sum);

}  // namespace mrv
