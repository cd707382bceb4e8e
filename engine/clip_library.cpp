/*
 * Keeps shared clips in a map keyed by name, which gives names() its order.
 */
#include "engine/clip_library.h"

namespace engine {

bool ClipLibrary::add(AudioClip clip) {
  if (clip.name().empty()) return false;
  // Copied out first, because the next line moves the clip, and its name with it.
  std::string name = clip.name();
  clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
  return true;
}

std::shared_ptr<const AudioClip> ClipLibrary::get(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

}  // namespace engine
