#pragma once
// "RenderTest": a small garden scene for the renderer's window test and frame-time bench,
// outside the build list (start it with --scene RenderTest). Every primitive shape, a sun with
// shadows, each particle kind, a posed character and a HUD of every widget kind.
// What the window test looks for:
// - "leftLamp" (pure blue, unlit) stands left of the view's centre line, "rightLamp" (pure red,
//   unlit) right of it: the picture is not mirrored;
// - "Canvas/play" is a big green button, "Canvas/Joystick" an on-screen stick.

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kRenderTestScene = "RenderTest";

void build_render_test_scene(engine::Scene& scene);

}  // namespace content
