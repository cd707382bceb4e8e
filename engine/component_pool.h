#pragma once
// Storage for components. Components made one after another sit next to each other, so the
// frame loop's walk over them stays in cache. Sanitizer builds use the plain heap, so
// AddressSanitizer still sees every use after free.

#include <cstddef>

namespace engine::component_pool {

void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;

}  // namespace engine::component_pool
