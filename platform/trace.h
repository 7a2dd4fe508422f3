// The optional event trace: one line per event, "MICROSECONDS EVENT ARGS".
#pragma once
#include <string>

namespace platform {

bool OpenTrace(const std::string& path);
void Trace(const std::string& event);
void CloseTrace();

}  // namespace platform
