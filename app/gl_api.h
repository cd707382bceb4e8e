#pragma once
// The OpenGL entry points the drawing code calls: libepoxy's on the desktop (an OpenGL 3.3 core
// context, or OpenGL ES where that is all there is), the OpenGL ES 3.0 headers in the browser,
// where the context is WebGL 2. The drawing keeps to what both have.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace app {

// True for a desktop OpenGL context, false for OpenGL ES (and so WebGL): the shaders' version
// line and precisions follow it.
inline bool gl_is_desktop() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace app
