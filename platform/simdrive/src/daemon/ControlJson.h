#pragma once
// Faults as JSON for the control requests between RemoteDrive and simdrived.

#include "simdrive/FaultScript.h"

#include <nlohmann/json.hpp>

namespace simdrive {

nlohmann::json faultToJson(const Fault& fault);
Fault faultFromJson(const nlohmann::json& object);

}  // namespace simdrive
