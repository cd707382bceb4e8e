/*
 * Builds a fixed garden scene in code: camera, light, meshes, particle effects, a walking figure
 * and a screen overlay. build_render_test_scene places the world objects and calls
 * build_character, build_tree and build_hud for the larger groups. Those rest on the small helpers
 * material, mesh and part, which make one thing each and return it for further set-up. Once the
 * scene is built, SwingPose is the code here that keeps running, turning the limbs as time passes.
 */
#include "content/render_test_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/ui_kit.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/render_pose.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/joystick/joystick.h"

namespace content {

namespace {

using engine::Color;
using engine::Shape;

// Each call makes a separate material, even for a name used before. Sharing comes from the caller
// passing one returned pointer to several meshes, as the trees do with bark and the fence with
// white.
std::shared_ptr<engine::Material> material(const char* name, Color color, float emission = 0) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->color = color;
  m->emission = emission;
  return m;
}

// Adds a further renderer to the object and replaces none, so one object can carry several meshes
// set apart by their offsets, as the table does. The offset shifts the mesh while the object's own
// origin stays put, which lets a limb turn about its top end.
engine::MeshRenderer& mesh(engine::Object& o, Shape shape, glm::vec3 size,
                           std::shared_ptr<engine::Material> m, glm::vec3 offset = glm::vec3(0)) {
  auto& r = o.add_component<engine::MeshRenderer>();
  r.shape = shape;
  r.size = size;
  r.material = std::move(m);
  r.offset = offset;
  return r;
}

// Position and angles are relative to the parent, so moving or turning the parent carries the part
// along.
engine::Object& part(engine::Object& parent, const std::string& name, glm::vec3 position,
                     glm::vec3 euler = glm::vec3(0)) {
  engine::Object& o = parent.create_child(name);
  o.set_local_position(position);
  o.set_local_euler(euler);
  return o;
}

// Swings a limb back and forth about its own x axis: the character rig's walk, in miniature.
class SwingPose : public engine::RenderPose {
 public:
  // The amplitude is in degrees but the phase is in radians, because it is added inside the sine.
  SwingPose(float amplitude_degrees, float phase) : amplitude_(amplitude_degrees), phase_(phase) {}
  void update_pose(float dt) override {
    time_ += dt;
    // The factor 6 is in radians per unit of dt, so with dt in seconds a full swing takes 2 pi /
    // 6, about 1.05 s. An amplitude of 28 swings between -28 and 28 degrees.
    const float a = glm::radians(amplitude_) * std::sin(time_ * 6.0f + phase_);
    rotation = glm::angleAxis(a, glm::vec3(1, 0, 0));
  }

 private:
  float amplitude_;
  float phase_;
  float time_ = 0;
};

// The root's origin lies at the feet, so the figure is placed by setting the root on the ground. A
// leg's pivot is 0.72 up and its capsule is centred 0.34 below that, at 0.38; with a height of
// 0.72 it reaches from 0.02 to 0.74.
void build_character(engine::Object& root) {
  auto shirt = material("shirt", {0.96f, 0.55f, 0.26f, 1});
  auto trousers = material("trousers", {0.30f, 0.42f, 0.66f, 1});
  auto skin = material("skin", {0.98f, 0.80f, 0.64f, 1});
  auto hair = material("hair", {0.42f, 0.26f, 0.16f, 1});
  mesh(part(root, "body", {0, 1.05f, 0}), Shape::Capsule, {0.5f, 0.8f, 0.5f}, shirt);
  engine::Object& head = part(root, "head", {0, 1.68f, 0});
  mesh(head, Shape::Sphere, glm::vec3(0.42f), skin);
  engine::Object& top = part(head, "hair", {0, 0.08f, -0.02f});
  // Squashes the hair sphere from 0.44 to 0.33 in height. Its top is then 0.08 + 0.165 = 0.245
  // above the head's centre, clear of the skin sphere's radius of 0.21, while the lower part of
  // the head stays uncovered.
  top.set_local_scale({1.0f, 0.75f, 1.0f});
  mesh(top, Shape::Sphere, glm::vec3(0.44f), hair);
  for (int side : {-1, 1}) {
    // The sign mirrors the limbs across the body: the legs stand at x -0.13 and 0.13, the arms at
    // -0.33 and 0.33.
    const float s = static_cast<float>(side);
    // Limbs hang from a pivot at the hip or shoulder, so the pose swings them from there.
    engine::Object& leg = part(root, side < 0 ? "legL" : "legR", {0.13f * s, 0.72f, 0});
    mesh(leg, Shape::Capsule, {0.2f, 0.72f, 0.2f}, trousers, {0, -0.34f, 0});
    leg.add_component<SwingPose>(28.0f, side < 0 ? 0.0f : 3.14159f);
    engine::Object& arm = part(root, side < 0 ? "armL" : "armR", {0.33f * s, 1.34f, 0});
    mesh(arm, Shape::Capsule, {0.16f, 0.6f, 0.16f}, shirt, {0, -0.26f, 0});
    // The phases are swapped against the legs, so each arm swings opposite to the leg on its own
    // side and in step with the leg on the other.
    arm.add_component<SwingPose>(32.0f, side < 0 ? 3.14159f : 0.0f);
  }
}

// The height sets all proportions except the trunk's width, and the origin is at the foot of the
// trunk. A round tree of height 3.6 has a trunk from 0 to 1.8 and a crown 1.98 across centred at
// 2.448, so the crown starts near 1.46 and hides the trunk's top.
void build_tree(engine::Scene& scene, const std::string& name, glm::vec3 at, float height,
                bool round) {
  auto bark = material("bark", {0.52f, 0.34f, 0.22f, 1});
  auto leaves = material(round ? "leaves" : "pine",
                         round ? Color{0.47f, 0.71f, 0.31f, 1} : Color{0.29f, 0.56f, 0.32f, 1});
  engine::Object& t = scene.create_object(name);
  t.set_position(at);
  mesh(t, Shape::Cylinder, {0.25f, height * 0.5f, 0.25f}, bark, {0, height * 0.25f, 0});
  if (round) {
    mesh(t, Shape::Sphere, glm::vec3(height * 0.55f), leaves, {0, height * 0.68f, 0});
  } else {
    mesh(t, Shape::Cone, {height * 0.5f, height * 0.75f, 0}, leaves, {0, height * 0.62f, 0});
  }
}

// A text with its alignment; the rest of the HUD comes from the UI kit.
engine::Text& text(engine::Object& o, const std::string& s, engine::UiRect rect, float size,
                   Color color, engine::TextAlign align = engine::TextAlign::Center) {
  auto& t = add_text(o, s, rect, size, color);
  t.align = align;
  return t;
}

// A plainer button than the kit's add_button: no icon and no corner radius of its own. The label
// gets the same rectangle as the button because rectangles are fractions of the screen, not of the
// parent.
engine::Button& button(engine::Object& parent, const std::string& name, const std::string& label,
                       engine::UiRect rect, Color color) {
  engine::Object& o = ui_object(parent, name);
  auto& b = o.add_component<engine::Button>();
  b.rect = rect;
  b.color = color;
  text(ui_object(o, "label"), label, rect, rect.h * 0.45f, {1, 1, 1, 1});
  return b;
}

// Children's rectangles are screen fractions as well, so moving a panel means changing the
// rectangles of its texts and icons too.
void build_hud(engine::Scene& scene) {
  engine::Object& canvas = ui_canvas(scene, "Canvas");
  const Color cream{0.99f, 0.96f, 0.89f, 0.94f};
  const Color ink{0.30f, 0.20f, 0.13f, 1};

  engine::Object& level = ui_object(canvas, "levelPanel");
  add_image(level, {0.02f, 0.03f, 0.25f, 0.13f}, cream, 0.03f);
  text(ui_object(level, "title"), "Level 3", {0.035f, 0.038f, 0.22f, 0.065f}, 0.055f, ink,
       engine::TextAlign::Left);
  text(ui_object(level, "task"), "Feed the pet", {0.035f, 0.095f, 0.22f, 0.05f}, 0.036f,
       {0.55f, 0.40f, 0.28f, 1}, engine::TextAlign::Left);

  engine::Object& coins = ui_object(canvas, "coins");
  add_image(coins, {0.80f, 0.03f, 0.18f, 0.09f}, cream, 0.045f);
  // The factor 9 / 16 makes the icon square on a 16:9 screen, as widths and heights are fractions
  // of different lengths. On 1920 x 1080, a height of 0.075 is 81 pixels and a width of 0.0421875
  // is 81 pixels too.
  add_image(ui_object(coins, "icon"), {0.805f, 0.038f, 0.075f * 9.0f / 16.0f, 0.075f},
            {0.99f, 0.78f, 0.20f, 1}, 0, "coin");
  text(ui_object(coins, "amount"), "1500", {0.85f, 0.03f, 0.12f, 0.09f}, 0.05f, ink,
       engine::TextAlign::Right);

  engine::Object& timer = ui_object(canvas, "timer");
  auto& slider = timer.add_component<engine::Slider>();
  slider.rect = {0.80f, 0.135f, 0.18f, 0.035f};
  slider.value = 0.65f;

  engine::Object& pause = ui_object(canvas, "PauseBtn");
  auto& pb = pause.add_component<engine::Button>();
  // Square in the same way, about 0.051 wide, which fits the gap between the instruction strip
  // ending at 0.68 and the coin panel starting at 0.80.
  pb.rect = {0.715f, 0.03f, 0.09f * 9.0f / 16.0f, 0.09f};
  pb.color = {0.42f, 0.68f, 0.90f, 1};
  add_image(ui_object(pause, "icon"), pb.rect, {1, 1, 1, 1}, 0, "pause");

  engine::Object& ins = ui_object(canvas, "instruction");
  add_image(ins, {0.30f, 0.03f, 0.38f, 0.11f}, {0.16f, 0.11f, 0.08f, 0.62f}, 0.03f);
  text(ui_object(ins, "line"), "Bring the bowl to the kitchen", {0.31f, 0.03f, 0.36f, 0.11f}, 0.04f,
       {1, 0.98f, 0.92f, 1});

  button(canvas, "play", "PLAY", {0.74f, 0.74f, 0.22f, 0.16f}, {0.46f, 0.78f, 0.33f, 1});
  auto& shop =
      button(canvas, "shop", "SHOP", {0.74f, 0.58f, 0.22f, 0.12f}, {0.98f, 0.62f, 0.25f, 1});
  // Leaves one button in its disabled state next to the enabled play button.
  shop.interactable = false;

  // The stick: its area is a square on screen, the knob a child the kit keeps centred.
  engine::Object& stick = ui_object(canvas, "Joystick");
  const float h = 0.30f, w = h * 9.0f / 16.0f;
  // add_image leaves touch_target alone, so the stick's area has to ask for touches itself.
  add_image(stick, {0.05f, 0.64f, w, h}, {1, 1, 1, 0.25f}).touch_target = true;
  engine::Object& knob = ui_object(stick, "knob");
  // The knob takes 0.4 of the area in each direction and starts 0.3 in, which leaves 0.3 on the
  // far side and so centres it.
  auto& k = add_image(knob, {0.05f + w * 0.3f, 0.64f + h * 0.3f, w * 0.4f, h * 0.4f}, {1, 1, 1, 1});
  auto& joystick = stick.add_component<platform::Joystick>();
  // The joystick is handed a reference to the knob's image, so the knob has to be created first.
  joystick.handle = engine::Ref<engine::Widget>(&k);
}

}  // namespace

void build_render_test_scene(engine::Scene& scene) {
  engine::Object& cam = scene.create_object("Main Camera");
  // The camera stands at negative z and looks towards positive z, so objects with a larger z are
  // farther away and positive x is on the right of the picture. The two lamps depend on this.
  cam.set_position({0, 4.2f, -8.5f});
  cam.look_at({0, 1.0f, 2.0f});
  auto& camera = cam.add_component<engine::Camera>();
  camera.fov_degrees = 55;
  camera.clear = {0.56f, 0.76f, 0.93f, 1};

  engine::Object& sun = scene.create_object("Sun");
  sun.set_euler_angles({48, 35, 0});
  sun.add_component<engine::Light>();

  auto grass = material("grass", {0.56f, 0.76f, 0.36f, 1});
  auto path = material("path", {0.90f, 0.78f, 0.58f, 1});
  auto wall = material("wall", {0.97f, 0.88f, 0.72f, 1});
  auto roof = material("roof", {0.82f, 0.38f, 0.26f, 1});
  auto wood = material("wood", {0.62f, 0.40f, 0.25f, 1});
  auto glass = material("window", {0.66f, 0.84f, 0.94f, 1}, 0.25f);
  auto cloth = material("cloth", {0.93f, 0.36f, 0.36f, 1});
  auto white = material("white", {0.97f, 0.96f, 0.93f, 1});
  auto stone = material("stone", {0.70f, 0.68f, 0.64f, 1});

  engine::Object& ground = scene.create_object("ground");
  mesh(ground, Shape::Plane, {400, 1, 400}, grass);
  engine::Object& walk = scene.create_object("path");
  // The slab is 0.02 thick, so raising it by 0.01 rests its underside on the ground and keeps its
  // top above the grass, where the two surfaces would otherwise coincide. It runs from z -3 to 6,
  // just past the house front at 5.75.
  walk.set_position({0, 0.01f, 1.5f});
  mesh(walk, Shape::Box, {1.6f, 0.02f, 9.0f}, path);

  engine::Object& house = scene.create_object("house");
  house.set_position({0, 0, 7.5f});
  // The offset is half the height, which puts the house's origin on the ground at the centre of
  // its floor. The parts below are measured from there.
  mesh(house, Shape::Box, {5.0f, 2.8f, 3.5f}, wall, {0, 1.4f, 0});
  // A square beam turned on its edge makes the gable roof; the lower half hides in the walls.
  mesh(part(house, "roof", {0, 2.75f, 0}, {0, 0, 45}), Shape::Box, {3.9f, 3.9f, 3.4f}, roof);
  // The wall's front face is at local z -1.75. A door 0.06 thick centred at -1.76 stands 0.04
  // proud of it; the windows use the same depth.
  mesh(part(house, "door", {0, 0.95f, -1.76f}), Shape::Box, {0.9f, 1.9f, 0.06f}, wood);
  for (float x : {-1.6f, 1.6f})
    mesh(part(house, "window", {x, 1.6f, -1.76f}), Shape::Box, {0.8f, 0.7f, 0.06f}, glass);
  // Reaches from 3.6 to 5.2. The roof's slope is about 4.0 high at x 1.5, so the chimney's foot is
  // buried in the roof and no gap shows.
  engine::Object& chimney = part(house, "chimney", {1.5f, 4.4f, 0.6f});
  mesh(chimney, Shape::Box, {0.45f, 1.6f, 0.45f}, stone);
  // The chimney's top is 0.8 above its centre, so the smoke starts 0.1 above the opening.
  engine::Object& smoke = part(chimney, "smoke", {0, 0.9f, 0});
  auto& sfx = smoke.add_component<engine::ParticleEffect>();
  sfx.kind = engine::ParticleEffect::Kind::Smoke;
  sfx.color = {0.92f, 0.92f, 0.94f, 1};
  sfx.size = 0.35f;
  sfx.rate = 6;
  sfx.lifetime = 3;
  sfx.speed = 0.8f;
  sfx.radius = 0.1f;

  build_tree(scene, "tree", {-4.5f, 0, 5.0f}, 3.6f, true);
  build_tree(scene, "pine", {4.8f, 0, 6.0f}, 4.2f, false);
  build_tree(scene, "pine2", {-6.5f, 0, 9.0f}, 4.8f, false);
  // The bush is a short round tree: at height 1.4 its crown spans roughly 0.57 to 1.34.
  build_tree(scene, "bush", {3.4f, 0, 3.5f}, 1.4f, true);

  // The garden table with its cloth.
  engine::Object& table = scene.create_object("table");
  table.set_position({-2.6f, 0, 1.6f});
  mesh(table, Shape::Box, {1.4f, 0.08f, 0.9f}, wood, {0, 0.78f, 0});
  // The cloth lies directly on the table top, which ends at 0.82: it is 0.03 thick and centred at
  // 0.835. It also sticks out 0.03 on each side.
  mesh(table, Shape::Box, {1.46f, 0.03f, 0.96f}, cloth, {0, 0.835f, 0});
  for (float x : {-0.6f, 0.6f})
    for (float z : {-0.35f, 0.35f})
      mesh(table, Shape::Cylinder, {0.08f, 0.78f, 0.08f}, wood, {x, 0.39f, z});
  // The cake's underside is at 0.95 - 0.11 = 0.84, slightly inside the cloth's top at 0.85, so it
  // does not appear to float.
  engine::Object& cake = part(table, "cake", {0, 0.95f, 0});
  mesh(cake, Shape::Cylinder, {0.35f, 0.22f, 0.35f}, white);

  engine::Object& ball = scene.create_object("ball");
  // Half the ball's diameter of 0.56, so it touches the ground.
  ball.set_position({2.2f, 0.28f, 1.0f});
  mesh(ball, Shape::Sphere, glm::vec3(0.56f), white);
  auto& sparkle = part(ball, "sparkle", {0, 0.2f, 0}).add_component<engine::ParticleEffect>();
  sparkle.kind = engine::ParticleEffect::Kind::Sparkle;
  sparkle.color = {1.0f, 0.92f, 0.5f, 1};
  sparkle.size = 0.12f;
  sparkle.radius = 0.6f;
  sparkle.rate = 14;

  // Flowers along the path.
  const Color petals[] = {{0.98f, 0.55f, 0.70f, 1},
                          {1.0f, 0.86f, 0.30f, 1},
                          {0.97f, 0.96f, 0.93f, 1},
                          {0.72f, 0.55f, 0.95f, 1}};
  auto stem = material("stem", {0.35f, 0.58f, 0.28f, 1});
  for (int i = 0; i < 10; ++i) {
    engine::Object& f = scene.create_object("flower");
    const float side = i % 2 ? 1.0f : -1.0f;
    // Even flowers go left and odd ones right, at 1.15, 1.35 or 1.55 from the middle, beyond the
    // path's half width of 0.8. Flower 5 lands at x 1.55 and z -2.2 + 3.5 = 1.3.
    f.set_position({side * (1.15f + 0.2f * static_cast<float>(i % 3)), 0,
                    -2.2f + static_cast<float>(i) * 0.7f});
    mesh(f, Shape::Cylinder, {0.04f, 0.3f, 0.04f}, stem, {0, 0.15f, 0});
    // The stem is shared, but each flower gets its own petal material; the colours repeat after
    // four flowers.
    mesh(f, Shape::Sphere, glm::vec3(0.16f), material("petals", petals[i % 4]), {0, 0.33f, 0});
  }

  // Fence posts along the left.
  for (int i = 0; i < 7; ++i) {
    engine::Object& post = scene.create_object("fence");
    post.set_position({-5.5f, 0, -2.0f + static_cast<float>(i) * 1.2f});
    mesh(post, Shape::Box, {0.14f, 0.9f, 0.14f}, white, {0, 0.45f, 0});
    // The rail is as long as the posts are apart and is centred half that distance ahead, so it
    // reaches from its own post to the next one's place.
    mesh(post, Shape::Box, {0.06f, 0.1f, 1.2f}, white, {0, 0.65f, 0.6f});
  }

  // The lamps the window test reads: blue on the left, red on the right.
  auto blue = material("lampBlue", {0, 0, 1, 1}, 1);
  // Emission 1 on a colour with a single full channel keeps the lamp's colour pure for the test,
  // whatever the sun and shadows do around it.
  auto red = material("lampRed", {1, 0, 0, 1}, 1);
  for (int side : {-1, 1}) {
    engine::Object& lamp = scene.create_object(side < 0 ? "leftLamp" : "rightLamp");
    lamp.set_position({3.2f * static_cast<float>(side), 0, -1.5f});
    mesh(lamp, Shape::Cylinder, {0.08f, 1.2f, 0.08f}, stone, {0, 0.6f, 0});
    // The globe's lower edge is at 1.35 - 0.18 = 1.17, just below the pole's top at 1.2, so the
    // two join.
    mesh(lamp, Shape::Sphere, glm::vec3(0.36f), side < 0 ? blue : red, {0, 1.35f, 0});
  }

  engine::Object& player = scene.create_object("Player");
  player.set_position({0.4f, 0, 0.6f});
  player.set_euler_angles({0, -25, 0});
  build_character(player);

  // A quest marker, a campfire and a hose.
  auto& marker = part(scene.create_object("goal"), "marker", {-0.6f, 0.05f, 3.5f})
                     .add_component<engine::ParticleEffect>();
  marker.kind = engine::ParticleEffect::Kind::Marker;
  marker.rate = 30;
  marker.radius = 0.45f;
  marker.size = 0.12f;
  marker.speed = 1.2f;
  engine::Object& fire = scene.create_object("campfire");
  fire.set_position({-3.4f, 0, 4.0f});
  // Five stones on a circle of radius 0.45, with 1.2566 radians, a fifth of a turn, between
  // neighbours. Stone 1 lands at about x 0.14 and z 0.43.
  for (int i = 0; i < 5; ++i)
    mesh(part(fire, "stone", {0.45f * std::cos(i * 1.2566f), 0.08f, 0.45f * std::sin(i * 1.2566f)}),
         Shape::Sphere, glm::vec3(0.22f), stone);
  // The 90 degrees about z lay the upright cylinder on its side.
  mesh(part(fire, "log", {0, 0.1f, 0}, {0, 30, 90}), Shape::Cylinder, {0.12f, 0.7f, 0}, wood);
  auto& flames = part(fire, "flames", {0, 0.12f, 0}).add_component<engine::ParticleEffect>();
  flames.kind = engine::ParticleEffect::Kind::Fire;
  flames.color = {1.0f, 0.55f, 0.15f, 1};
  flames.rate = 45;
  flames.size = 0.3f;
  flames.radius = 0.2f;
  flames.lifetime = 0.8f;
  flames.speed = 1.3f;
  engine::Object& hose = scene.create_object("hose");
  hose.set_position({2.8f, 0.5f, 4.0f});
  hose.set_euler_angles({-35, -50, 0});
  // The nozzle's cylinder lies along the hose's forward axis, the way the spray goes.
  mesh(part(hose, "nozzle", {0, 0, -0.25f}, {90, 0, 0}), Shape::Cylinder, {0.14f, 0.5f, 0},
       material("nozzle", {0.95f, 0.75f, 0.2f, 1}));
  // The nozzle is 0.5 long and centred at z -0.25, so it ends at the hose's origin and the spray
  // starts 0.1 beyond that end.
  auto& spray = part(hose, "spray", {0, 0, 0.1f}).add_component<engine::ParticleEffect>();
  spray.kind = engine::ParticleEffect::Kind::Spray;
  spray.color = {0.75f, 0.88f, 1.0f, 0.8f};
  spray.rate = 60;
  spray.speed = 4;
  spray.size = 0.1f;
  spray.lifetime = 0.7f;
  // No position is set on the parent, so the child's local position alone places the effect.
  auto& burst = part(scene.create_object("celebration"), "burst", {1.2f, 2.4f, 3.0f})
                    .add_component<engine::ParticleEffect>();
  burst.kind = engine::ParticleEffect::Kind::Burst;
  burst.rate = 60;
  burst.speed = 3;
  burst.lifetime = 1.6f;
  burst.color = {0.95f, 0.45f, 0.55f, 1};

  build_hud(scene);
}

}  // namespace content
