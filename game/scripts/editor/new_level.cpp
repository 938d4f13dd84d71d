// The empty level: every level object goes, and each editor returns to its
// starting state with a 704 x 448 map and the default level settings.
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

// Destroys the level's objects first, then resets each obj_editor in turn; the globals are written
// inside that loop, so they stay as they were when no editor exists.
ZDL_SCRIPT(new_level) {
    bi::instance_destroy(obj::obj_parentGame);
    for (CInstance* e : with(obj::obj_editor)) {
        (void)e;
        global[frameCount] = 0;
        self[zoom] = 1;
        // borderSize is read here and not reset, so the view starts 64 pixels outside whatever
        // border the editor already has.
        global[view_xview][0] = -64 - self[borderSize];
        global[view_yview][0] = -64 - self[borderSize];
        global[terrainColor][0] = bi::make_colour_rgb(50, 50, 152);
        global[terrainColor][1] = bi::make_colour_rgb(0, 0, 50);
        set_terrain_color();
        self[mapWidth] = 704;
        self[mapHeight] = 448;
        // The room takes its size from the map fields, so those two must be set first.
        global[room_width] = self[mapWidth];
        global[room_height] = self[mapHeight];
        self[objectInfo] = 0;
        self[customObjects] = 0;
        // Assigning 0 drops the old table, so no cell of the previous level survives beside those
        // written below. Rows 0 and 1 repeat the channels of terrainColor[1] (0, 0, 50) and
        // terrainColor[0] (50, 50, 152).
        self[miscOptions] = 0;
        self[miscOptions](0, 0) = 0;
        self[miscOptions](0, 1) = 0;
        self[miscOptions](0, 2) = 50;
        self[miscOptions](1, 0) = 50;
        self[miscOptions](1, 1) = 50;
        self[miscOptions](1, 2) = 152;
        self[miscOptions](2, 0) = 1;
        self[miscOptions](2, 1) = 0;
        self[miscOptions](2, 2) = 0;
        self[miscOptions](2, 3) = 0;
        self[miscOptions](3, 0) = 0;
        self[miscOptions](3, 1) = 0;
        self[miscOptions](4, 0) = 0;
        self[miscOptions](4, 1) = 0;
        self[miscOptions](5, 0) = 0;
        self[miscOptions](5, 1) = 0;
        self[editorReady] = 1;
        self[tab] = 0;
        self[layer] = 0;
        self[blockType] = 0;
        self[blockPart] = 0;
        self[currentMoving] = 0;
        // A number in place of the table counts as zero rows, so a stale num finds no row.
        self[movingPoints] = 0;
        self[winnable] = 0;
        self[levelSaved] = 1;
        self[scrollPos] = 0;
        self[scrollPos2] = 0;
        self[clickedScroll] = 0;
        self[clickedScroll2] = 0;
        self[scrollAmount] = 1;
        self[inputLock] = 0;
        self[clickedObjects] = 0;
        self[clickedSlider] = 0;
        self[customTemp] = 0;
        self[currentCustom] = 0;
        self[newCustom] = 0;
        self[customTab] = 0;
        self[clickedMap] = 0;
        self[current] = -4;
        self[currentType] = 0;
        self[currentPart] = 0;
        self[placeAngle] = 0;
        self[tool] = 0;
        self[blink] = 0;
        self[place] = 1;
        // The stretch edges are 0 to 3; -1 names none.
        self[stretching] = -1;
        self[clickPosX] = 0;
        self[clickPosY] = 0;
        self[clickXScale] = 0;
        self[clickYScale] = 0;
        self[mouse_xPrevious] = 0;
        self[mouse_yPrevious] = 0;
        self[edgeScrolling] = 1;
        // snap works in powers of two: 2 means steps of 4 pixels.
        self[gridSize] = 2;
        self[editorArt] = 1;
    }
    return 0;
}

}  // namespace game
