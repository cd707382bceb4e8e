#pragma once
// Shader programs for the subset OpenGL 3.3 core and OpenGL ES 3.0 share: one body per stage,
// prefixed with the version line (and default precisions on ES) of the context in use.

#include <string>

#include "app/gl_api.h"

namespace engine {
class Log;
}

namespace app {

// The stage source as the current context wants it.
std::string shader_source(const char* body);

// Compiles and links; on failure logs "render: <name>: <compiler output>" and returns 0.
// Attribute locations come from layout qualifiers in the bodies.
GLuint build_program(const char* name, const char* vertex_body, const char* fragment_body,
                     engine::Log& log);

}  // namespace app
