// Someone waiting at the far end of the front yard for a lift: a passenger point that only a
// vehicle can serve. Walking up on foot brings a note that a bike or a car is needed, which goes
// again by itself; arriving in a vehicle would take them on board behind a fade to black and
// show the way to where they are going.

#include "content/house/catalogue/level_table.h"
#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/ui_kit.h"
#include "engine/collider.h"
#include "engine/routine.h"
#include "player/take_passenger.h"

namespace content::house {

namespace {

constexpr glm::vec3 kPassengerPoint{14.0f, 0, -15.0f};
constexpr glm::vec3 kDestination{-18.0f, 0, -15.0f};
constexpr double kNoteSeconds = 4.0;

// A note that goes again by itself a while after it is shown.
class HideAfter : public engine::Component {
 public:
  double seconds = kNoteSeconds;

 protected:
  void on_enable() override { start_routine(hide(), "hide"); }

 private:
  engine::Routine hide() {
    co_await engine::wait_seconds(seconds);
    object().set_active(false);
  }
};

void bus_stop(HouseScene& hs, engine::Object& parent) {
  engine::Object& sign = place(parent, "Sign", kPassengerPoint + glm::vec3(0.9f, 0, 0.4f));
  look(sign, engine::Shape::Cylinder, {0.08f, 2.2f, 0}, hs.paint.metal, {0, 1.1f, 0});
  look(sign, engine::Shape::Box, {0.5f, 0.4f, 0.05f}, hs.paint.toy_blue, {0, 2.0f, 0});
  make_solid(sign, {0.12f, 2.2f, 0.12f});
}

}  // namespace

void build_passenger_point(HouseScene& hs) {
  engine::Object* yard = hs.room("frontYard");
  engine::Object* canvas = hs.scene.find("HouseUI");
  if (!yard || !canvas) return;

  // The note, in the middle of the screen over the game, and the black of the fade.
  Panel note = add_panel(*canvas, "PassengerNote", 0.4f, 0.2f, false);
  engine::Text& line = add_label(*note.root, "startText", inset(note.card, 0.05f, 0.1f), "", 0.05f);
  note.root->add_component<HideAfter>();
  engine::Object& black = ui_object(*canvas, "BlackPanel");
  engine::Image& screen = add_image(ui_object(black, "blackScreen"), {0, 0, 1, 1}, {0, 0, 0, 1});
  // Faded out it stays up, so it must not catch a tap.
  screen.touch_target = false;
  black.set_active(false);

  bus_stop(hs, *yard);
  engine::Object& waiting =
      place(*yard, "helpingMale", kPassengerPoint + glm::vec3(0.3f, 0, 0.6f), 200);
  figure(waiting, 0);
  engine::Object& end = place(*yard, "endPosition", kDestination);
  floor_sparks(end, {0.35f, 0.9f, 0.45f, 1}, 0.6f);
  end.set_active(false);

  engine::Object& point = place(*yard, "TakePassenger", kPassengerPoint);
  point.add_component<engine::BoxCollider>(glm::vec3(2.0f, 2.0f, 2.0f), glm::vec3(0, 1.0f, 0))
      .set_trigger(true);
  engine::Object& sparks = place(point, "particles", kPassengerPoint + glm::vec3(0, 0.05f, 0));
  floor_sparks(sparks, {0.4f, 0.7f, 1.0f, 1}, 0.7f);
  auto& take = point.add_component<TakePassenger>();
  take.particles = &sparks;
  take.helpingMale = &waiting;
  take.endPosition = &end;
  take.startCanvas = note.root;
  take.startText = &line;
  take.BlackPanel = &black;
  take.blackScreen = &screen;
}

}  // namespace content::house
