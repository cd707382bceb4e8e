#pragma once
// The clips a running game can name: made once at start-up, shared read-only by every audio
// source and by the mixer's voices.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_clip.h"

namespace engine {

class ClipLibrary {
 public:
  // Adds the clip under its own name, replacing one of the same name (voices still playing the
  // old one keep it alive). A clip without a name is refused: returns false and adds nothing.
  bool add(AudioClip clip);
  // The clip of that name, or null when there is none.
  std::shared_ptr<const AudioClip> get(std::string_view name) const;
  bool contains(std::string_view name) const { return get(name) != nullptr; }
  // Every name, sorted.
  std::vector<std::string> names() const;
  std::size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace engine
