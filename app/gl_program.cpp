/*
 * Turns a vertex and a fragment shader body into a linked GL program, prefixing each with the
 * header its context needs. A failure at either compile or at the link is logged under the given
 * name and gives 0, with the GL objects made so far deleted. A GL context must be current for all
 * of it.
 */
#include "app/gl_program.h"

#include <vector>

#include "engine/log.h"

namespace app {

namespace {

GLuint compile(GLenum stage, const std::string& source, std::string& error) {
  const GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return s;
  GLint length = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
  // At least one zero byte, so an empty info log still reads as a terminated string.
  std::vector<char> buf(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(s, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
  error = buf.data();
  glDeleteShader(s);
  return 0;
}

}  // namespace

std::string shader_source(const char* body) {
  // The version line has to come first in a shader, so a body must not bring its own.
  if (gl_is_desktop()) return std::string("#version 330 core\n") + body;
  return std::string(
             "#version 300 es\nprecision highp float;\nprecision highp int;\n"
             "precision highp sampler2DShadow;\nprecision highp sampler2DArrayShadow;\n") +
         body;
}

GLuint build_program(const char* name, const char* vertex_body, const char* fragment_body,
                     engine::Log& log) {
  std::string error;
  const GLuint vs = compile(GL_VERTEX_SHADER, shader_source(vertex_body), error);
  if (!vs) {
    log.write(std::string("render: ") + name + ": " + error);
    return 0;
  }
  const GLuint fs = compile(GL_FRAGMENT_SHADER, shader_source(fragment_body), error);
  if (!fs) {
    glDeleteShader(vs);
    log.write(std::string("render: ") + name + ": " + error);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here; it goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return p;
  GLint length = 0;
  glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> buf(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetProgramInfoLog(p, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
  log.write(std::string("render: ") + name + ": " + buf.data());
  glDeleteProgram(p);
  return 0;
}

}  // namespace app
