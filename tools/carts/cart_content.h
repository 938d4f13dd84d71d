// The cartridges that ship with the game: levels laid out on the level
// editor and written with the game's own save_level, packed with save_cart
// from an obj_cartAssembler filled as the assembler fills it. Run inside the
// booted game (its obj_setup in the room); everything lands in the save area.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/kit/kit.h"

namespace cartcontent {

// A level laid out on a level editor: objects placed as the editor places
// them (each kind numbered from 0), moving blocks with their waypoints and
// triggers with their rows as the editor keeps them, written with the game's
// own save_level. Used from game code (a running instance as self).
class LevelBuilder {
public:
    // On the given editor, which stays; or on an editor of its own, made now
    // and removed with the builder. Starts a new level of the given size.
    explicit LevelBuilder(const kit::Value& editor);
    LevelBuilder(double width, double height);
    ~LevelBuilder();
    LevelBuilder(const LevelBuilder&) = delete;
    LevelBuilder& operator=(const LevelBuilder&) = delete;

    void Size(double width, double height);
    // An object; w and h, when given, are its scale (its size in pixels for
    // the stretched parts).
    kit::Value Place(int object, double x, double y, double w = 0, double h = 0);
    // Moving part number `num` (0 up) and its route of waypoints.
    kit::Value Mover(int object, double num, double x, double y, double w, double h,
                     const std::vector<std::pair<double, double>>& points);
    // A row of a trigger's action list (`triggeredObjects`: target, action)
    // or of a hub's cause list (`causeObjects`: cause object, cause, not yet met).
    static void Row(const kit::Value& trigger, kit::OwnVar list, const kit::Value& target, double kind,
                    bool cause = false);
    // The editor's preview of the level as a PNG (a battle stage's picture).
    void Picture(const std::string& path);
    // Writes the level and takes the placed objects away again; true when
    // save_level wrote it.
    bool Save(const std::string& path);

private:
    template <class F>
    void OnEditor(F&& body);
    void Start();
    kit::Value editor_;
    bool own_;
    std::map<int, double> ids_;
};

// The shipped cartridges' ids (folders "carts/" + id).
inline constexpr const char* kAdventureID = "-1_D1";
inline constexpr const char* kBattleID = "-1_D2";
// How many levels each holds.
inline constexpr int kAdventureLevels = 3;
inline constexpr int kBattleStages = 3;

// The adventure levels' ground: the top of the floor, the human's spawn
// point on it and the first level's goal.
inline constexpr double kAdventureFloor = 400;
inline constexpr double kAdventureSpawnX = 96;
inline constexpr double kAdventureGoalX = 1040;
// The battle stages' ground: its top, where it ends on either side (open
// beyond) and the four spawn points on it.
inline constexpr double kBattleFloor = 288;
inline constexpr double kBattleGroundLeft = 96, kBattleGroundRight = 544;
inline constexpr double kBattleSpawnX[4] = {144, 256, 384, 496};
// The name a shipped cartridge gives as its author.
inline constexpr const char* kShippedAuthor = "Drassel Team";

// A new cartridge as the assembler holds it: its id (folder "carts/" + id),
// name, description, author, the art library's drawing for its picture, its
// type (0 adventure, 1 battle), players, level slots and how many of the
// first slots are filled.
struct Cart {
    std::string id, name, desc, author, picture;
    int type, players, levelCount, filled;
};

// The assembler's save of a new cartridge whose first `filled` slots hold the
// levels saved in the editor's temporary files ("Temp/Level0.dlv" up, and a
// battle stage's "Temp/Level0.png"). Run as the setup object. False, with the
// reason, when something was not written.
bool SaveCart(const Cart& c, std::string* why);

// An adventure cartridge of `levels` levels (1 to 6) as "carts/" + id: each
// level is walked from its spawn point to its goal on the right, past
// enemies and a trigger zone whose chain opens the way to the goal. False,
// with the reason, when a level or the cartridge was not written.
bool WriteAdventure(const std::string& id, const std::string& name, int levels, std::string* why);

// A battle cartridge of `stages` stages (1 to 10) as "carts/" + id: open
// arenas for four fighters, each with its stage picture.
bool WriteBattle(const std::string& id, const std::string& name, int stages, std::string* why);

// Both shipped cartridges.
bool WriteShipped(std::string* why);

}  // namespace cartcontent
