#include "content/house/nav.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "content/house/layout.h"

namespace content::house {

namespace {

// Each door is crossed between two points a metre either side of its gap, on the line through
// it, so the character is square to the gap when it walks through.
constexpr float kApproach = 1.1f;

}  // namespace

NavGraph house_nav_graph() {
  NavGraph g;
  std::map<std::string, int> at;
  auto point = [&](const char* name, float x, float z) { at[name] = g.add_point({x, 0, z}); };
  auto link = [&](std::initializer_list<const char*> chain) {
    const char* prev = nullptr;
    for (const char* name : chain) {
      if (prev) g.connect(at.at(prev), at.at(name));
      prev = name;
    }
  };

  const glm::vec3 lounge = kLounge.centre(), children = kChildrenRoom.centre();
  const glm::vec3 kitchen = kKitchen.centre(), niece = kNieceRoom.centre();
  const glm::vec3 laundry = kLaundry.centre();

  // Inside, west to east. The corridor runs down its middle.
  point("lounge", lounge.x, lounge.z);
  point("loungeStart", kStartPoint.x, kStartPoint.z);
  point("loungeNorth", -4.0f, -1.3f);
  point("loungeWest", -9.0f, -2.2f);
  point("loungeDoorIn", kLoungeDoor.x - kApproach, kLoungeDoor.z);
  point("children", children.x, children.z);
  point("childrenSouth", -4.0f, 1.4f);
  point("childrenDoorIn", kChildrenDoor.x - kApproach, kChildrenDoor.z);
  point("corridorSouth", 0, kFrontDoor.z + kApproach);
  point("corridorLounge", 0, kLoungeDoor.z);
  point("corridorMiddle", 0, 0);
  point("corridorChildren", 0, kChildrenDoor.z);
  point("corridorNorth", 0, 5.6f);
  point("niece", niece.x, niece.z);
  point("nieceDoorIn", kNieceDoor.x + kApproach, kNieceDoor.z);
  point("kitchen", kitchen.x, kitchen.z);
  point("kitchenDoorIn", kKitchenDoor.x + kApproach, kKitchenDoor.z);
  // Either side of the back door, where its crossing carries the character: a walk between the
  // two is carried over, and goes on from the point it arrives at.
  point("kitchenNorth", kKitchenArrival.x, kKitchenArrival.z);
  point("kitchenLaundry", kLaundryDoor.x, kLaundryDoor.z + kApproach);
  point("laundry", laundry.x, laundry.z);
  point("laundryDoorIn", kLaundryDoor.x, kLaundryDoor.z - kApproach);
  // Out of the front door.
  point("porch", 0, kFrontDoor.z - 1.4f);
  point("frontYard", 0, -12.0f);
  // Down the yard to its east end, clear below the bush.
  point("yardEast", 11.5f, -14.6f);
  // Out of the back door, over the lawn.
  point("patio", kLawnArrival.x, kLawnArrival.z);
  point("lawnSouth", 4.0f, 11.0f);
  point("table", kLawnTable.x, kLawnTable.z - 1.4f);
  point("dog", kKennel.x + 1.6f, kKennel.z + 1.6f);
  point("lawn", kLawn.centre().x, kLawn.centre().z);
  point("snowman", kSnowmanPlace.x, kSnowmanPlace.z - 2.2f);
  point("treeSide", kTree.x - 1.8f, kTree.z);
  point("gardenGate", kGarden.centre().x, kGarden.z0 - 1.0f);
  point("garden", kGarden.centre().x, kGarden.centre().z);
  point("pitch", kPitch.centre().x, kPitch.centre().z);
  point("goalFront", kGoal.x, kGoal.z - 3.5f);

  link({"loungeWest", "lounge", "loungeDoorIn", "corridorLounge"});
  link({"lounge", "loungeStart", "loungeDoorIn"});
  link({"loungeNorth", "lounge"});
  link({"loungeNorth", "loungeDoorIn"});
  link({"childrenSouth", "children", "childrenDoorIn", "corridorChildren"});
  link({"childrenSouth", "childrenDoorIn"});
  link({"porch", "corridorSouth", "corridorLounge", "corridorMiddle", "corridorChildren",
        "corridorNorth"});
  link({"frontYard", "porch"});
  link({"frontYard", "yardEast"});
  link({"niece", "nieceDoorIn", "corridorLounge"});
  link({"corridorChildren", "kitchenDoorIn", "kitchen", "kitchenNorth", "patio"});
  link({"kitchen", "kitchenLaundry", "laundryDoorIn", "laundry"});
  link({"patio", "lawnSouth", "lawn", "pitch", "goalFront"});
  link({"lawnSouth", "table"});
  link({"lawnSouth", "dog"});
  link({"lawn", "snowman"});
  link({"lawn", "treeSide"});
  link({"treeSide", "gardenGate", "garden"});
  link({"lawn", "gardenGate"});
  return g;
}

}  // namespace content::house
