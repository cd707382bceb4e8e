#pragma once
// A behaviour the house scene carries that has no fields and does nothing.

#include "engine/component.h"

class BugFixed : public engine::Component {};
