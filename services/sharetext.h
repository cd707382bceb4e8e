#pragma once
// The share button: opens the system's share screen for plain text, with nothing attached,
// through the Android bridge. Nothing is stored or reported.

#include "engine/component.h"

class sharetext : public engine::Component {
 public:
  // The share screen (an intent of action ACTION_SEND and type "text/plain", no text), started
  // from the current activity. Without a bridge it does nothing.
  void shareText();
};
