#pragma once

#include <string>

namespace kvarn {

// Finds `entry` in one of the program's own modules, loaded on demand so that
// start-up does not pay for the libraries behind it. `relativePath` is the
// module's place relative to the running program's folder (the same in the
// build tree and installed). The module is never closed: Qt keeps pointers
// into it (message filters, objects deleted later from the event loop).
// Throws Failure with dlopen's reason.
void* LoadModuleEntry(const std::string& relativePath, const char* entry);

} // namespace kvarn
