// Layer, element, tilemap, tile-word and layer-state built-ins.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/layer.h"
#include "runtime/graphics/layer_draw.h"
#include "runtime/render/view.h"
#include "runtime/render/draw_state.h"
#include "runtime/instance/instance.h"
#include "runtime/graphics/background_table.h"

namespace {

using Args = RValue*;

// Builds a boolean result by hand: the number is 1.0 or 0.0, the flags are cleared and the kind is
// KIND_BOOL. F_TilemapSet and the Set mode of AtPixel answer with it; the other yes/no built-ins
// here pass 1 or 0 to Real.
void RValue_SetBool(RValue* r, bool v) {
    r->val = v ? 1.0 : 0.0;
    r->flags = 0;
    r->kind = KIND_BOOL;
}

// Compares the argument count and shows the whole message on a mismatch. It does not touch the
// result, so a built-in has to store its fallback in r before calling this and return at once on
// false.
bool Count(int argc, int want, const char* message) {
    if (argc == want) return true;
    Error_ShowMessage(message, false);
    return false;
}
// The same check as Count, with the message composed from the built-in's name, such as
// "layer_exists() - wrong number of arguments". The string is built on a mismatch alone, so the
// normal path pays nothing for it.
bool CountNamed(int argc, int want, const char* name) {
    if (argc == want) return true;
    const std::string text = std::string(name) + "() - wrong number of arguments";
    Error_ShowMessage(text.c_str(), false);
    return false;
}

// Resolves a layer argument that may be a name or an id. The kind of the value decides, not its
// content: the string "12" is looked up as a layer called 12, while the number 12 is looked up as
// an id. Nullptr means that no layer matched, and callers test for it before reading a field.
CRoomLayer* LayerArg(CRoom* room, Args args, int i) {
    if (args[i].kind == KIND_STRING) return Layer_FindByName(room, TKGetString(args, i));
    return Layer_FindById(room, TKGetInt32(args, i));
}

// Finds an element by id anywhere in the room and hands it out as its concrete type. The kind test
// has to come before the static_cast: without it a sprite's id passed to a tilemap built-in would
// have its memory read as a CTilemapElement. An unknown id and a wrong kind both give nullptr. The
// layer pointer is passed on to Room_FindElement for callers that also need the layer.
template <typename T>
T* ElementArg(CRoom* room, Args args, int i, int kind, CRoomLayer** layer = nullptr) {
    CLayerElement* e = Room_FindElement(room, TKGetInt32(args, i), layer);
    return e != nullptr && e->kind == kind ? static_cast<T*>(e) : nullptr;
}

// Takes the element id from argument 0. Nullptr covers three cases at once: no such element, an
// element of another kind, and a background element without a settings block. The background
// setters and getters therefore need a single test.
CLayerBackground* BackgroundArg(CRoom* room, Args args) {
    auto* e = ElementArg<CBackgroundElement>(room, args, 0, LAYER_ELEMENT_BACKGROUND);
    return e != nullptr ? e->settings : nullptr;
}

// Ids and sizes are collected as doubles because that is what CreateArray is given here. An int32
// fits a double exactly, so no id changes on the way. An empty vector passes a count of 0.
void Array(RValue& r, const std::vector<double>& values) {
    CreateArray(&r, static_cast<int>(values.size()), values.data());
}

// ---- layers ----

void F_LayerGetId(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    // The fallback goes in before anything can fail, so a wrong argument count and an unknown name
    // both leave -1. Most built-ins below follow the same pattern of fallback first, checks next,
    // real result last.
    Real(r, -1);
    if (!CountNamed(argc, 1, "layer_get_id")) return;
    CRoomLayer* l = Layer_FindByName(Layer_GetTargetRoom(), TKGetString(args, 0));
    if (l != nullptr) Real(r, l->id);
}

// Answers with an array even when something goes wrong, so a script can index the result without
// testing its type. Layers sharing the depth are all listed, in list order. With layers at depths
// 100, 200 and 100 the argument 100 yields the first and third ids.
void F_LayerGetIdAtDepth(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    std::vector<double> ids;
    if (argc == 1) {
        const int depth = TKGetInt32(args, 0);
        CRoom* room = Layer_GetTargetRoom();
        // Without a room the walk is skipped and the function continues to the fallback below
        // instead of returning early.
        if (room != nullptr)
            for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next)
                if (l->depth == depth) ids.push_back(l->id);
    } else {
        Error_ShowMessage("layer_get_id_at_depth() - takes a single argument", false);
    }
    // No match, no room and a wrong argument count all end as the one-entry array [-1], never as
    // an empty array.
    if (ids.empty()) ids.push_back(-1);
    Array(r, ids);
}

// Lists the ids of the layers that are not dynamic. A room that has none gives an empty array,
// unlike layer_get_id_at_depth, which then returns [-1]. The plain number -1 is left for a wrong
// argument count or a missing room.
void F_LayerGetAll(RValue& r, CInstance*, CInstance*, int argc, Args) {
    Real(r, -1);
    if (!Count(argc, 0, "layer_get_all() - doesn't take any arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr) return;
    std::vector<double> ids;
    for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next)
        if (!l->dynamic) ids.push_back(l->id);
    Array(r, ids);
}

// The number -1 is also a possible depth, so the result alone cannot tell a missing layer from a
// layer at depth -1. The console line is what marks the missing one.
void F_LayerGetDepth(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 1, "layer_get_depth")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) DebugConsole->Output("layer_get_depth() - layer not found in current room\n");
    else Real(r, l->depth);
}

// The second argument may be an instance id or an object index, and the two are answered in
// different ways. A hit gives 1 and everything else leaves -1; 0 is not among the results.
void F_LayerHasInstance(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 2, "layer_has_instance")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) {
        DebugConsole->Output("layer_has_instance() - could not find specified layer in current room\n");
        return;
    }
    const int which = TKGetInt32(args, 1);
    // Numbers from 100000 up are taken as instance ids and lower ones as object indexes: 100005
    // asks for that one instance, 12 asks for an instance of object 12 or of a descendant.
    if (which >= 100000) {
        CInstance* i = Instance_Find(which);
        // For a single instance the element list is not walked. The instance's own onLayer flag
        // and layer id decide, so both have to be kept in step with the lists whenever an instance
        // changes layer.
        if (i == nullptr) DebugConsole->Output("layer_has_instance() - could not find specified instance\n");
        else if (i->onLayer && i->layer == l->id) Real(r, 1);
        return;
    }
    // The object form walks the layer and stops at the first match. Descendants count, so asking
    // for a parent object also finds instances of its children. Elements without an instance
    // pointer are skipped, since such an element can hold just an instanceId.
    for (CLayerElement* e = l->head; e != nullptr; e = e->next) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
        CInstance* i = static_cast<CInstanceElement*>(e)->instance;
        if (i != nullptr && Object_IsSameOrDescendant(i->object_index, which)) {
            Real(r, 1);
            return;
        }
    }
}

// The result is -1 on success too. The setters in the groups below work the same way, so a script
// cannot learn from the return value whether the write happened.
void F_LayerSetVisible(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 2, "layer_set_visible")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) DebugConsole->Output("layer_set_visible() - could not find specified layer in current room\n");
    else l->visible = TKGetBool(args, 1);
}

// A missing layer reads as 0, the same as a hidden one; the console line tells them apart.
void F_LayerGetVisible(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, 0);
    if (!CountNamed(argc, 1, "layer_get_visible")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) DebugConsole->Output("layer_get_visible() - could not find specified layer in current room\n");
    else Real(r, l->visible ? 1 : 0);
}

// LayerArg does the lookup, so this works for a name as well as an id. Unlike its neighbours it
// prints nothing when the layer is missing, because that is a normal answer here.
void F_LayerExists(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, 0);
    if (!CountNamed(argc, 1, "layer_exists")) return;
    Real(r, LayerArg(Layer_GetTargetRoom(), args, 0) != nullptr ? 1 : 0);
}

// Setters and getters of one layer field.
#define LAYER_SETTER(fn, name, field, get)                                  \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {       \
        Real(r, -1);                                                         \
        if (!CountNamed(argc, 2, name)) return;                             \
        CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);           \
        if (l != nullptr) l->field = get(args, 1);                          \
    }
// The value given as missing is stored first and is the answer both for a wrong argument count and
// for an unknown layer. For an unknown layer layer_get_x gives 0 and layer_get_shader gives -1,
// without a console line.
#define LAYER_GETTER(fn, name, field, missing)                              \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {       \
        Real(r, missing);                                                    \
        if (!CountNamed(argc, 1, name)) return;                             \
        CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);           \
        if (l != nullptr) Real(r, l->field);                                 \
    }
// The reader in the last column has to suit the field's type: TKGetFloat for positions and speeds,
// TKGetInt32 for script and shader ids. The getters' fallbacks equal the defaults in CRoomLayer (0
// for positions and speeds, -1 for scripts and shader), so a missing layer reads like a fresh one.
LAYER_SETTER(F_LayerX, "layer_x", x, TKGetFloat)
LAYER_SETTER(F_LayerY, "layer_y", y, TKGetFloat)
LAYER_SETTER(F_LayerHSpeed, "layer_hspeed", hspeed, TKGetFloat)
LAYER_SETTER(F_LayerVSpeed, "layer_vspeed", vspeed, TKGetFloat)
LAYER_SETTER(F_LayerScriptBegin, "layer_script_begin", beginScript, TKGetInt32)
LAYER_SETTER(F_LayerScriptEnd, "layer_script_end", endScript, TKGetInt32)
LAYER_SETTER(F_LayerShader, "layer_shader", shader, TKGetInt32)
LAYER_GETTER(F_LayerGetX, "layer_get_x", x, 0)
LAYER_GETTER(F_LayerGetY, "layer_get_y", y, 0)
LAYER_GETTER(F_LayerGetHSpeed, "layer_get_hspeed", hspeed, 0)
LAYER_GETTER(F_LayerGetVSpeed, "layer_get_vspeed", vspeed, 0)
LAYER_GETTER(F_LayerGetScriptBegin, "layer_get_script_begin", beginScript, -1)
LAYER_GETTER(F_LayerGetScriptEnd, "layer_get_script_end", endScript, -1)
LAYER_GETTER(F_LayerGetShader, "layer_get_shader", shader, -1)

void F_InstanceActivateLayer(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, 0);
    if (!CountNamed(argc, 1, "instance_activate_layer")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) return;
    // Goes backwards because the loop counts on deactivated instances standing at the end of the
    // layer, behind the active ones. Every instance that needs waking is then met before the first
    // active one.
    for (CLayerElement* e = l->tail; e != nullptr;) {
        // The neighbour is read before SetDeactivated runs, because a change of state may move the
        // element within the list and e->prev would then lead somewhere else.
        CLayerElement* prev = e->prev;
        if (e->kind == LAYER_ELEMENT_INSTANCE) {
            CInstance* i = static_cast<CInstanceElement*>(e)->instance;
            if (i != nullptr) {
                // The first active instance ends the walk, which is correct only while the
                // active-before-deactivated order holds. Elements of other kinds and elements
                // without an instance pointer are stepped over and do not end it.
                if (!i->deactivated) break;
                i->SetDeactivated(false);
            }
        }
        e = prev;
    }
}

void F_InstanceDeactivateLayer(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, 0);
    if (!CountNamed(argc, 1, "instance_deactivate_layer")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) return;
    // The mirror of F_InstanceActivateLayer: it starts at the head, where the active instances
    // stand, and ends at the first one already deactivated. Both loops depend on the same list
    // order, so a change to that order has to be made with both in view.
    for (CLayerElement* e = l->head; e != nullptr;) {
        // Read ahead for the same reason as in the activating loop: the element may no longer be
        // in this place once its instance is deactivated.
        CLayerElement* next = e->next;
        if (e->kind == LAYER_ELEMENT_INSTANCE) {
            CInstance* i = static_cast<CInstanceElement*>(e)->instance;
            if (i != nullptr) {
                if (i->deactivated) break;
                i->SetDeactivated(true);
            }
        }
        e = next;
    }
}

// ---- creating and destroying layers and elements ----

void F_LayerCreate(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    // Count is not used because the name is optional: one argument or more is accepted, and the
    // second is read only when present.
    if (argc < 1) {
        Error_ShowMessage("layer_create() - must have at least 1 argument", false);
        return;
    }
    // The first argument is the depth and the second the name. With one argument the name goes in
    // as nullptr, not as an empty string.
    CRoomLayer* l = Layer_Create(Layer_GetTargetRoom(), TKGetInt32(args, 0), argc > 1 ? TKGetString(args, 1) : nullptr);
    if (l == nullptr) Error_ShowMessage("layer_create() - can't create layer", false);
    else Real(r, l->id);
}

// The layer is resolved first and then deleted by its id, because Layer_Delete takes an id while
// the script may have given a name. The result stays -1 after a deletion as well.
void F_LayerDestroy(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 1, "layer_destroy() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CRoomLayer* l = LayerArg(room, args, 0);
    if (l == nullptr) DebugConsole->Output("layer_destroy() - layer not found in current room\n");
    else Layer_Delete(room, l->id);
}

void F_LayerDestroyInstances(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 1, "layer_destroy_instances() - takes one argument")) return;
    CRoom* room = Layer_GetTargetRoom();
    CRoomLayer* l = LayerArg(room, args, 0);
    if (l == nullptr) {
        DebugConsole->Output("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    // The next element is read before the removal, since Layer_RemoveElement takes e out of the
    // list and its links cannot be relied on afterwards. The last argument asks for the instance
    // to be destroyed along with its element; elements of other kinds are left in place.
    for (CLayerElement* e = l->head; e != nullptr;) {
        CLayerElement* next = e->next;
        if (e->kind == LAYER_ELEMENT_INSTANCE) Layer_RemoveElement(room, l, e, true);
        e = next;
    }
}

// Works in two ways, depending on the target room. In the current room a live instance is moved;
// in another room just an element that carries the instance id is created.
void F_LayerAddInstance(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 2, "layer_add_instance() - wrong number of arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    CRoomLayer* l = LayerArg(room, args, 0);
    if (l == nullptr) {
        Error_ShowMessage("layer_add_instance() - could not find specified layer in current room", false);
        return;
    }
    const int id = TKGetInt32(args, 1);
    if (room == CurrentRoom) {
        CInstance* i = Instance_Find(id);
        if (i == nullptr) {
            Error_ShowMessage("layer_add_instance() - could not find specified instance", false);
            return;
        }
        // The instance leaves its present layer before it joins the new one. In the other order
        // the removal could act on the element that was just added.
        Layer_RemoveInstance(room, i);
        Layer_AddInstance(room, l, i);
        return;
    }
    // For a room that is not the current one Instance_Find is not consulted. The room's own map
    // from instance id to element tells whether the id is already placed on one of its layers.
    RoomLayerMaps* maps = Room_LayerMaps(room);
    auto it = maps->instances.find(id);
    // An earlier element for this id is taken off its layer first, so the id does not end up on
    // two layers. Its layer pointer is tested because the removal needs a layer to work on.
    if (it != maps->instances.end() && it->second->layer != nullptr) Layer_RemoveInstanceId(room, it->second->layer, id);
    auto* e = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
    // Two different numbers are set here: instanceId is the instance the script named, id is the
    // element's own number from the process-wide counter. The counter is advanced by hand because
    // the element is linked directly and not through Layer_AddElement. The instance pointer is not
    // filled in.
    e->instanceId = id;
    e->id = LayerNextElementId++;
    Layer_LinkElement(room, l, e, false);
}

void F_LayerGetAllElements(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 1, "layer_get_all_elements() - takes one argument")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) {
        DebugConsole->Output("layer_get_all_elements() - can't find specified layer\n");
        return;
    }
    std::vector<double> ids;
    // Two conditions end the walk, the end of the list and the layer's count, so the array never
    // holds more ids than count states even if the links go on. Elements of every kind are listed,
    // in list order.
    for (CLayerElement* e = l->head; e != nullptr && static_cast<int>(ids.size()) < l->count; e = e->next) ids.push_back(e->id);
    Array(r, ids);
}

void F_LayerGetName(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 1, "layer_get_name() - takes a layer name or ID")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    // An unnamed layer gives an empty string and a missing layer leaves the number -1, so a script
    // can tell the two apart by the type of the result.
    if (l != nullptr) RValue_AssignString(&r, l->name != nullptr ? l->name : "");
}

void F_LayerDepth(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 2, "layer_depth() - wrong number of parameters")) return;
    CRoom* room = Layer_GetTargetRoom();
    CRoomLayer* l = LayerArg(room, args, 0);
    if (l == nullptr) {
        DebugConsole->Output("layer_depth() - can't find specified layer\n");
        return;
    }
    const int depth = TKGetInt32(args, 1);
    // An unchanged depth returns here, so the layer is not repositioned and no instance is queued
    // for nothing.
    if (depth == l->depth) return;
    Layer_SetDepth(room, l, depth, false);
    // Instances hold a depth of their own, so changing the layer alone would leave them with the
    // old value. Each one gets the new depth, converted to float, and goes onto the depth-changed
    // queue. This covers elements that have an instance pointer; those with a mere id have nothing
    // to update.
    for (CLayerElement* e = l->head; e != nullptr; e = e->next) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
        CInstance* i = static_cast<CInstanceElement*>(e)->instance;
        if (i == nullptr) continue;
        i->depth = static_cast<float>(depth);
        DepthChangedQueue_Add(i);
    }
}

// Serves both layer_get_element_layer and layer_get_element_type; wantLayer picks which fact is
// returned. The lookup and the failure messages are the same apart from the name put in them.
void ElementQuery(RValue& r, int argc, Args args, const char* name, bool wantLayer) {
    Real(r, -1);
    const std::string n(name);
    // Count wants the finished message, so it is composed on each call, even when the number of
    // arguments is right. The temporary string lives until the end of the full expression, so its
    // c_str stays valid during the call.
    if (!Count(argc, 1, (n + "() - takes a single parameter").c_str())) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr) {
        DebugConsole->Output("%s() - room is invalid\n", name);
        return;
    }
    CRoomLayer* layer = nullptr;
    CLayerElement* e = Room_FindElement(room, TKGetInt32(args, 0), &layer);
    if (e == nullptr) {
        DebugConsole->Output("%s() - can't find specified element\n", name);
        return;
    }
    if (!wantLayer) {
        // The answer is the LayerElementKind number: 2 for an instance element, 4 for a sprite, 5
        // for a tilemap.
        Real(r, e->kind);
    } else if (layer == nullptr) {
        DebugConsole->Output("%s() - element is not on a valid layer\n", name);
    } else {
        Real(r, layer->id);
    }
}
void F_LayerGetElementLayer(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    ElementQuery(r, argc, args, "layer_get_element_layer", true);
}
void F_LayerGetElementType(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    ElementQuery(r, argc, args, "layer_get_element_type", false);
}

void F_LayerElementMove(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 2, "layer_element_move() - takes two parameters")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr) {
        DebugConsole->Output("layer_element_move() - room is invalid\n");
        return;
    }
    CLayerElement* e = Room_FindElement(room, TKGetInt32(args, 0), nullptr);
    if (e == nullptr) {
        DebugConsole->Output("layer_element_move() - can't find specified element\n");
        return;
    }
    // The target is looked up by id alone; a layer name is not resolved here, unlike in built-ins
    // that go through LayerArg. Both the element and the target have to be in the same target
    // room.
    CRoomLayer* target = Layer_FindById(room, TKGetInt32(args, 1));
    if (target == nullptr) {
        DebugConsole->Output("layer_element_move() - can't find target layer\n");
        return;
    }
    Layer_MoveElement(room, e, target);
}

// Adds a new element to the argument layer; the message names the built-in.
int AddToLayer(RValue& r, Args args, CLayerElement* e, const char* missing, bool error) {
    CRoom* room = Layer_GetTargetRoom();
    CRoomLayer* l = LayerArg(room, args, 0);
    if (l == nullptr) {
        // The error flag chooses between an error message and a console line for the same text.
        if (error) Error_ShowMessage(missing, false); else DebugConsole->Output("%s", missing);
        // The element was taken from its pool by the caller and is not linked anywhere yet, so
        // this function is its last holder. Without the release it would be lost, together with
        // anything it owns such as a settings block or tilemap cells.
        Layer_FreeElement(e);
        return -1;
    }
    // Elements are made live only when the target room is the one being played; in another room
    // they are added without that. The id of the new element replaces the -1 the caller stored in
    // r.
    const int id = Layer_AddElement(room, l, e, room == CurrentRoom);
    Real(r, id);
    return id;
}

void F_LayerBackgroundCreate(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 2, "layer_background_create() - wrong number of arguments")) return;
    auto* e = static_cast<CBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
    // The new block is zero-filled with both scales at 1, so only fields that should differ are
    // set. Without these lines the background would be hidden and fully transparent. The blend
    // field is signed, and -1 has the same bits as the 0xFFFFFFFF default of sprite and tile
    // elements.
    CLayerBackground* b = LayerBackground_New();
    b->visible = true;
    b->sprite = TKGetInt32(args, 1);
    b->blend = -1;
    b->alpha = 1.0f;
    b->imageSpeed = 1.0f;
    e->settings = b;
    // The element is filled in completely before the layer is looked up. That order works because
    // AddToLayer releases the element when the layer is missing, so no cleanup is needed here.
    AddToLayer(r, args, e, "layer_background_create() - could not find specified layer in current room", false);
}

void F_LayerSpriteCreate(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 4, "layer_sprite_create() - wrong number of arguments")) return;
    auto* e = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
    // Arguments 1 to 3 are x, y and sprite; argument 0, the layer, is read later by AddToLayer.
    // Scale, angle, blend and alpha keep what the new element came with.
    e->x = TKGetFloat(args, 1);
    e->y = TKGetFloat(args, 2);
    e->sprite = TKGetInt32(args, 3);
    AddToLayer(r, args, e, "layer_sprite_create() - could not find specified layer in current room\n", false);
}

void F_LayerTilemapCreate(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 6, "layer_tilemap_create() - wrong number of arguments")) return;
    auto* e = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
    e->x = TKGetFloat(args, 1);
    e->y = TKGetFloat(args, 2);
    e->tileset = TKGetInt32(args, 3);
    e->width = TKGetInt32(args, 4);
    e->height = TKGetInt32(args, 5);
    // Negative sizes have to become 0 before the multiplication. Cast to uint64_t as they are,
    // they would turn into enormous numbers.
    if (e->width < 0) e->width = 0;
    if (e->height < 0) e->height = 0;
    // The product is formed in 64 bits because in 32 bits a map of 65536 by 65536 would wrap to 0
    // and look empty.
    const uint64_t cells = static_cast<uint64_t>(e->width) * static_cast<uint64_t>(e->height);
    // Below 2^28 cells the size in bytes stays below 2^30 and fits the 32-bit allocation argument.
    // A 20 by 15 map has 300 cells and takes 1200 zeroed bytes. A map of 2^28 cells or more gets
    // no memory and both its sizes are set to 0, so its size never promises cells that do not
    // exist.
    if (cells > 0 && cells < (1u << 28)) e->cells = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(cells * 4)));
    else e->width = e->height = cells > 0 ? 0 : e->width;
    AddToLayer(r, args, e, "layer_tilemap_create() - could not find specified layer in current room\n", false);
}

void F_LayerTileCreate(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 8, "layer_tile_create() - wrong number of arguments")) return;
    auto* e = static_cast<CTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
    // A tile element starts out hidden by default, so a tile made by a script has to be switched
    // on here.
    e->visible = true;
    e->x = TKGetFloat(args, 1);
    e->y = TKGetFloat(args, 2);
    // Arguments 4 to 7 are the region's left, top, width and height, the same order that
    // layer_tile_region takes and layer_tile_get_region returns.
    e->background = TKGetInt32(args, 3);
    e->left = TKGetInt32(args, 4);
    e->top = TKGetInt32(args, 5);
    e->width = TKGetInt32(args, 6);
    e->height = TKGetInt32(args, 7);
    AddToLayer(r, args, e, "layer_tile_create() - could not find specified layer in current room\n", false);
}

// Shared by the four destroy built-ins below, which differ only in the name shown on a wrong
// argument count. The two flags ask for a dynamic layer to be deleted when this leaves it empty,
// and for no instance to be destroyed.
void DestroyElement(RValue& r, int argc, Args args, const char* name) {
    Real(r, -1);
    if (!CountNamed(argc, 1, name)) return;
    Layer_DeleteElement(Layer_GetTargetRoom(), TKGetInt32(args, 0), true, false);
}
void F_LayerBackgroundDestroy(RValue& r, CInstance*, CInstance*, int argc, Args args) { DestroyElement(r, argc, args, "layer_background_destroy"); }
void F_LayerSpriteDestroy(RValue& r, CInstance*, CInstance*, int argc, Args args) { DestroyElement(r, argc, args, "layer_sprite_destroy"); }
void F_LayerTilemapDestroy(RValue& r, CInstance*, CInstance*, int argc, Args args) { DestroyElement(r, argc, args, "layer_tilemap_destroy"); }
void F_LayerTileDestroy(RValue& r, CInstance*, CInstance*, int argc, Args args) { DestroyElement(r, argc, args, "layer_tile_destroy"); }

void F_LayerInstanceGetInstance(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    // The fallback is -4 here, not the -1 used by most built-ins in this group.
    Real(r, -4);
    if (!Count(argc, 1, "layer_instance_get_instance() - wrong number of arguments")) return;
    auto* e = ElementArg<CInstanceElement>(Layer_GetTargetRoom(), args, 0, LAYER_ELEMENT_INSTANCE);
    // The id comes from the element's instanceId and not from the instance pointer, so the answer
    // is also there for an element that has an id but no pointer, such as one added to a room that
    // is not current.
    if (e != nullptr) Real(r, e->instanceId);
}

// ---- background and sprite elements ----

void F_LayerBackgroundGetId(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 1, "layer_background_get_id")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) return;
    // No element name is passed in: the background is looked up under the layer's own name. If the
    // element found under it is of another kind the result stays -1, even when the layer holds a
    // background under a different name.
    CLayerElement* e = Layer_FindElementByName(l, l->name);
    if (e != nullptr && e->kind == LAYER_ELEMENT_BACKGROUND) Real(r, e->id);
}

// Looks only on the given layer, so an element that exists on another layer gives 0. The kind has
// to match too: a sprite's id passed to layer_background_exists gives 0. With missing set to
// nullptr an unknown layer passes silently.
void ElementExists(RValue& r, int argc, Args args, const char* name, int kind, const char* missing) {
    Real(r, 0);
    if (!CountNamed(argc, 2, name)) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) {
        if (missing != nullptr) DebugConsole->Output("%s", missing);
        return;
    }
    CLayerElement* e = Layer_FindElementInLayer(l, TKGetInt32(args, 1));
    Real(r, e != nullptr && e->kind == kind ? 1 : 0);
}
void F_LayerBackgroundExists(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    ElementExists(r, argc, args, "layer_background_exists", LAYER_ELEMENT_BACKGROUND, nullptr);
}
void F_LayerSpriteExists(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    ElementExists(r, argc, args, "layer_sprite_exists", LAYER_ELEMENT_SPRITE, nullptr);
}
void F_LayerTilemapExists(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    ElementExists(r, argc, args, "layer_tilemap_exists", LAYER_ELEMENT_TILEMAP,
                  "layer_tilemap_exists() - specified tilemap not found\n");
}

// Writes straight into the element's settings block, so no other step follows the assignment. An
// id that does not lead to a background element is ignored without a message, and the result is -1
// either way.
#define BG_SETTER(fn, name, field, get)                                      \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {        \
        Real(r, -1);                                                          \
        if (!CountNamed(argc, 2, name)) return;                              \
        CLayerBackground* b = BackgroundArg(Layer_GetTargetRoom(), args);    \
        if (b != nullptr) b->field = get(args, 1);                           \
    }
// The cast to double gives one form of result for fields that are bool, int or float, so visible
// comes back as 1 or 0.
#define BG_GETTER(fn, name, field, missing)                                  \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {        \
        Real(r, missing);                                                     \
        if (!CountNamed(argc, 1, name)) return;                              \
        CLayerBackground* b = BackgroundArg(Layer_GetTargetRoom(), args);    \
        if (b != nullptr) Real(r, static_cast<double>(b->field));             \
    }
// layer_background_sprite and layer_background_change are two names for the same write. The
// foreground and speedType fields have no setter or getter here. The getters' fallbacks vary: a
// missing background reads as visible with scale 1, but with alpha 0 and image index -1.
BG_SETTER(F_BgVisible, "layer_background_visible", visible, TKGetBool)
BG_SETTER(F_BgHTiled, "layer_background_htiled", htiled, TKGetBool)
BG_SETTER(F_BgVTiled, "layer_background_vtiled", vtiled, TKGetBool)
BG_SETTER(F_BgStretch, "layer_background_stretch", stretch, TKGetBool)
BG_SETTER(F_BgXScale, "layer_background_xscale", xscale, TKGetFloat)
BG_SETTER(F_BgYScale, "layer_background_yscale", yscale, TKGetFloat)
BG_SETTER(F_BgBlend, "layer_background_blend", blend, TKGetInt32)
BG_SETTER(F_BgAlpha, "layer_background_alpha", alpha, TKGetFloat)
BG_SETTER(F_BgIndex, "layer_background_index", imageIndex, TKGetFloat)
BG_SETTER(F_BgSpeed, "layer_background_speed", imageSpeed, TKGetFloat)
BG_SETTER(F_BgSprite, "layer_background_sprite", sprite, TKGetInt32)
BG_SETTER(F_BgChange, "layer_background_change", sprite, TKGetInt32)
BG_GETTER(F_BgGetVisible, "layer_background_get_visible", visible, 1)
BG_GETTER(F_BgGetSprite, "layer_background_get_sprite", sprite, -1)
BG_GETTER(F_BgGetHTiled, "layer_background_get_htiled", htiled, 0)
BG_GETTER(F_BgGetVTiled, "layer_background_get_vtiled", vtiled, 0)
BG_GETTER(F_BgGetStretch, "layer_background_get_stretch", stretch, 0)
BG_GETTER(F_BgGetXScale, "layer_background_get_xscale", xscale, 1)
BG_GETTER(F_BgGetYScale, "layer_background_get_yscale", yscale, 1)
BG_GETTER(F_BgGetBlend, "layer_background_get_blend", blend, 0)
BG_GETTER(F_BgGetAlpha, "layer_background_get_alpha", alpha, 0)
BG_GETTER(F_BgGetIndex, "layer_background_get_index", imageIndex, -1)
BG_GETTER(F_BgGetSpeed, "layer_background_get_speed", imageSpeed, 0)

void F_LayerSpriteGetId(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 2, "layer_sprite_get_id")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) return;
    // Unlike the background and tilemap lookups, the element's name comes from the second
    // argument, since a layer can hold many sprites.
    CLayerElement* e = Layer_FindElementByName(l, TKGetString(args, 1));
    if (e != nullptr && e->kind == LAYER_ELEMENT_SPRITE) Real(r, e->id);
}

// Keeps the bits of a signed colour value: -1 becomes 0xFFFFFFFF. It has the same shape as the
// TKGet readers so that SPRITE_SETTER can paste it in as the get parameter.
uint32_t ToBlend(Args args, int i) { return static_cast<uint32_t>(TKGetInt32(args, i)); }

// The get parameter is pasted as a function name and called with the arguments and index 1, so any
// reader of that shape will do. ElementArg makes sure the id belongs to a sprite element before
// the field is written.
#define SPRITE_SETTER(fn, name, field, get)                                                        \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {                              \
        Real(r, -1);                                                                                \
        if (!CountNamed(argc, 2, name)) return;                                                    \
        auto* e = ElementArg<CSpriteElement>(Layer_GetTargetRoom(), args, 0, LAYER_ELEMENT_SPRITE); \
        if (e != nullptr) e->field = get(args, 1);                                                 \
    }
// The blend field is unsigned, so after layer_sprite_blend with -1 the getter returns 4294967295
// and not -1. The background getter reads a signed field and returns -1 in the same case.
#define SPRITE_GETTER(fn, name, field, missing)                                                    \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {                              \
        Real(r, missing);                                                                           \
        if (!CountNamed(argc, 1, name)) return;                                                    \
        auto* e = ElementArg<CSpriteElement>(Layer_GetTargetRoom(), args, 0, LAYER_ELEMENT_SPRITE); \
        if (e != nullptr) Real(r, static_cast<double>(e->field));                                   \
    }
SPRITE_SETTER(F_SprChange, "layer_sprite_change", sprite, TKGetInt32)
SPRITE_SETTER(F_SprIndex, "layer_sprite_index", imageIndex, TKGetFloat)
SPRITE_SETTER(F_SprSpeed, "layer_sprite_speed", imageSpeed, TKGetFloat)
SPRITE_SETTER(F_SprXScale, "layer_sprite_xscale", xscale, TKGetFloat)
SPRITE_SETTER(F_SprYScale, "layer_sprite_yscale", yscale, TKGetFloat)
SPRITE_SETTER(F_SprAngle, "layer_sprite_angle", angle, TKGetFloat)
SPRITE_SETTER(F_SprBlend, "layer_sprite_blend", blend, ToBlend)
SPRITE_SETTER(F_SprAlpha, "layer_sprite_alpha", alpha, TKGetFloat)
SPRITE_SETTER(F_SprX, "layer_sprite_x", x, TKGetFloat)
SPRITE_SETTER(F_SprY, "layer_sprite_y", y, TKGetFloat)
SPRITE_GETTER(F_SprGetSprite, "layer_sprite_get_sprite", sprite, -1)
SPRITE_GETTER(F_SprGetIndex, "layer_sprite_get_index", imageIndex, -1)
SPRITE_GETTER(F_SprGetSpeed, "layer_sprite_get_speed", imageSpeed, 0)
SPRITE_GETTER(F_SprGetXScale, "layer_sprite_get_xscale", xscale, 1)
SPRITE_GETTER(F_SprGetYScale, "layer_sprite_get_yscale", yscale, 1)
SPRITE_GETTER(F_SprGetAngle, "layer_sprite_get_angle", angle, 0)
SPRITE_GETTER(F_SprGetBlend, "layer_sprite_get_blend", blend, 0)
SPRITE_GETTER(F_SprGetAlpha, "layer_sprite_get_alpha", alpha, 0)
SPRITE_GETTER(F_SprGetX, "layer_sprite_get_x", x, 0)
SPRITE_GETTER(F_SprGetY, "layer_sprite_get_y", y, 0)

// ---- tile words, global mask and layer state ----

void TileWordSet(RValue& r, int argc, Args args, const char* message, uint32_t bit) {
    Real(r, -1);
    if (!Count(argc, 2, message)) return;
    // The tile word is handled as unsigned so that the masks act on plain bits. The built-ins of
    // this group compute on a number and return the new one; no tilemap changes until the script
    // stores the word in a cell.
    uint32_t word = static_cast<uint32_t>(TKGetInt32(args, 0));
    // A value above 0.5 sets the bit and everything else clears it, 0.5 included. Word 5 with
    // mirror on becomes 0x10000005, and with mirror off again it is back to 5. The index and the
    // other flags are untouched.
    if (TKGetFloat(args, 1) > 0.5f) word |= bit; else word &= ~bit;
    Real(r, static_cast<int32_t>(word));
}
void F_TileSetFlip(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    TileWordSet(r, argc, args, "tile_set_flip() - wrong number of arguments", TILE_FLIP_BIT);
}
void F_TileSetMirror(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    TileWordSet(r, argc, args, "tile_set_mirror() - wrong number of arguments", TILE_MIRROR_BIT);
}
void F_TileSetRotate(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    TileWordSet(r, argc, args, "tile_set_rotate() - wrong number of arguments", TILE_ROTATE_BIT);
}
void F_TileSetEmpty(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 1, "tile_set_empty() - wrong number of arguments")) return;
    // Clears the 19 index bits and keeps the rest, so 0x10000005 becomes 0x10000000: an empty tile
    // that still carries its mirror flag.
    Real(r, static_cast<int32_t>(static_cast<uint32_t>(TKGetInt32(args, 0)) & ~TILE_INDEX_MASK));
}
void F_TileSetIndex(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 2, "tile_set_index() - wrong number of arguments")) return;
    // The old index has to be cleared before the new one is combined in. Without that, index 2 put
    // over index 5 would give 7. With it, 0x20000005 and index 2 give 0x20000002, and the flip
    // flag survives.
    const uint32_t word = (static_cast<uint32_t>(TKGetInt32(args, 0)) & ~TILE_INDEX_MASK) |
                          static_cast<uint32_t>(TKGetInt32(args, 1));
    Real(r, static_cast<int32_t>(word));
}
// Reads one part of a tile word. A flag is reduced to 1 or 0; the index is returned as it is and
// needs no shift, because its mask starts at bit 0. The word 0x20000005 gives index 5, flip 1 and
// mirror 0.
void TileWordGet(RValue& r, int argc, Args args, const char* message, uint32_t mask, bool flag) {
    Real(r, -1);
    if (!Count(argc, 1, message)) return;
    const uint32_t bits = static_cast<uint32_t>(TKGetInt32(args, 0)) & mask;
    Real(r, flag ? (bits != 0 ? 1 : 0) : static_cast<double>(bits));
}
void F_TileGetEmpty(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 1, "tilemap_tile_get_empty() - wrong number of arguments")) return;
    // Only the index decides: 0x10000000 has the mirror bit set but index 0, so it counts as
    // empty. This matches what tile_set_empty leaves behind.
    Real(r, (static_cast<uint32_t>(TKGetInt32(args, 0)) & TILE_INDEX_MASK) == 0 ? 1 : 0);
}
void F_TileGetIndex(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    TileWordGet(r, argc, args, "tilemap_tile_get_index() - wrong number of arguments", TILE_INDEX_MASK, false);
}
void F_TileGetFlip(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    TileWordGet(r, argc, args, "tilemap_tile_get_flip() - wrong number of arguments", TILE_FLIP_BIT, true);
}
void F_TileGetMirror(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    TileWordGet(r, argc, args, "tilemap_tile_get_mirror() - wrong number of arguments", TILE_MIRROR_BIT, true);
}
void F_TileGetRotate(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    TileWordGet(r, argc, args, "tilemap_tile_get_rotate() - wrong number of arguments", TILE_ROTATE_BIT, true);
}

// Reads a full 32-bit mask from a script number. Not-a-number fails the comparison with itself and
// becomes 0. Going through int64_t keeps the values that do not fit an int32: 4294967295 gives
// 0xFFFFFFFF, and -1 gives the same through the well-defined wrap to unsigned.
uint32_t UnsignedArg(Args args, int i) {
    const double d = TKGetReal(args, i);
    if (!(d == d)) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(d));
}

// The mask is one value for the whole process, not one per room or tilemap. IndexFits combines it
// with the tilemap's own mask, so changing it alters which tile words are accepted everywhere.
void F_TilemapSetGlobalMask(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 1, "tilemap_set_global_mask() - wrong number of arguments")) return;
    LayerGlobalTileMask = UnsignedArg(args, 0);
}
void F_TilemapGetGlobalMask(RValue& r, CInstance*, CInstance*, int, Args) { Real(r, LayerGlobalTileMask); }

// The number is stored as given and not resolved here. The built-ins above and below get their
// room from Layer_GetTargetRoom at each call, so this redirects them until the target is changed
// or reset.
void F_LayerSetTargetRoom(RValue& r, CInstance*, CInstance*, int, Args args) {
    RValue_SetUndefined(&r);
    LayerTargetRoom = TKGetInt32(args, 0);
}
void F_LayerGetTargetRoom(RValue& r, CInstance*, CInstance*, int, Args) { Real(r, LayerTargetRoom); }
// Returns the target to -1, which is then also what layer_get_target_room reports. A script that
// redirected the layer built-ins has to call this or the redirection stays, as the value is
// process-wide.
void F_LayerResetTargetRoom(RValue& r, CInstance*, CInstance*, int, Args) {
    RValue_SetUndefined(&r);
    LayerTargetRoom = -1;
}
void F_LayerForceDrawDepth(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetUndefined(&r);
    if (!Count(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
    // Both values are stored even when forcing is switched off, so layer_get_forced_depth reports
    // the last depth given whether or not it is in force.
    LayerForceDepth = TKGetBool(args, 0);
    LayerForcedDepth = TKGetInt32(args, 1);
}
void F_LayerIsDrawDepthForced(RValue& r, CInstance*, CInstance*, int, Args) { Real(r, LayerForceDepth ? 1 : 0); }
void F_LayerGetForcedDepth(RValue& r, CInstance*, CInstance*, int, Args) { Real(r, LayerForcedDepth); }

// ---- tilemaps ----

CTilemapElement* TilemapArg(Args args, CRoomLayer** layer = nullptr) {
    // Fixes the id to argument 0 and the kind to tilemap for the built-ins of this section. The
    // optional layer pointer is for callers that need the layer as well.
    return ElementArg<CTilemapElement>(Layer_GetTargetRoom(), args, 0, LAYER_ELEMENT_TILEMAP, layer);
}

void F_LayerTilemapGetId(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 1, "layer_tilemap_get_id")) return;
    CRoomLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (l == nullptr) {
        DebugConsole->Output("layer_tilemap_get_id() - specified tilemap not found\n");
        return;
    }
    // As with backgrounds, the tilemap is expected under the layer's own name; an element of
    // another kind under that name leaves -1.
    CLayerElement* e = Layer_FindElementByName(l, l->name);
    if (e != nullptr && e->kind == LAYER_ELEMENT_TILEMAP) Real(r, e->id);
}

#define TM_SETTER(fn, name, field, get)                                 \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {   \
        Real(r, -1);                                                     \
        if (!CountNamed(argc, 2, name)) return;                         \
        CTilemapElement* t = TilemapArg(args);                          \
        if (t != nullptr) t->field = get(args, 1);                      \
    }
// Takes no fallback parameter, as -1 serves for every field. A tilemap that really stands at x -1
// therefore reads the same as a missing one.
#define TM_GETTER(fn, name, field)                                      \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {   \
        Real(r, -1);                                                     \
        if (!CountNamed(argc, 1, name)) return;                         \
        CTilemapElement* t = TilemapArg(args);                          \
        if (t != nullptr) Real(r, t->field);                             \
    }
// Width and height have getters but no setters. The cell block is allocated for exactly that size
// and the width is the row stride in each cell lookup, so changing either alone would make lookups
// hit the wrong cell or leave the block.
TM_SETTER(F_TilemapTileset, "tilemap_tileset", tileset, TKGetInt32)
TM_SETTER(F_TilemapX, "tilemap_x", x, TKGetFloat)
TM_SETTER(F_TilemapY, "tilemap_y", y, TKGetFloat)
TM_GETTER(F_TilemapGetTileset, "tilemap_get_tileset", tileset)
TM_GETTER(F_TilemapGetWidth, "tilemap_get_width", width)
TM_GETTER(F_TilemapGetHeight, "tilemap_get_height", height)
TM_GETTER(F_TilemapGetX, "tilemap_get_x", x)
TM_GETTER(F_TilemapGetY, "tilemap_get_y", y)

void TileSize(RValue& r, int argc, Args args, const char* name, bool width) {
    Real(r, -1);
    if (!CountNamed(argc, 1, name)) return;
    CTilemapElement* t = TilemapArg(args);
    if (t == nullptr) return;
    // The tile size belongs to the tile set and not to the map, so the answer changes when
    // tilemap_tileset assigns another set.
    CBackground* set = Background_Get(t->tileset);
    if (set == nullptr) {
        Error_ShowMessage((std::string(name) + "() - could not find tileset for this map").c_str(), false);
        return;
    }
    Real(r, width ? set->tileWidth : set->tileHeight);
}
void F_TilemapGetTileWidth(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    TileSize(r, argc, args, "tilemap_get_tile_width", true);
}
void F_TilemapGetTileHeight(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    TileSize(r, argc, args, "tilemap_get_tile_height", false);
}

// The index of the word is below the tile set's count (a missing tile set passes).
bool IndexFits(const CTilemapElement* t, uint32_t word) {
    CBackground* set = Background_Get(t->tileset);
    if (set == nullptr) return true;
    // The index is judged as it looks through the map's mask and the global mask, so bits hidden
    // by either do not count. With 64 tiles and masks that keep the index bits, 63 passes and 64
    // fails. Flags never matter here, and the masking does not alter the word that the caller
    // stores.
    const uint32_t index = word & t->mask & LayerGlobalTileMask & TILE_INDEX_MASK;
    // The unsigned index is widened to a signed 64-bit number so that the comparison is not made
    // in unsigned arithmetic, where a negative count would look huge.
    return static_cast<int64_t>(index) < set->tileCount;
}

void F_TilemapSet(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    // The result is a boolean: false until the word has really been written. Each early return
    // below leaves it false.
    RValue_SetBool(&r, false);
    if (!Count(argc, 4, "tilemap_set() - wrong number of arguments\n")) return;
    CTilemapElement* t = TilemapArg(args);
    if (t == nullptr) {
        DebugConsole->Output("tilemap_set() - couldn't find specified tilemap\n");
        return;
    }
    if (t->cells == nullptr) {
        DebugConsole->Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
        return;
    }
    const uint32_t word = static_cast<uint32_t>(TKGetInt32(args, 1));
    const int cx = TKGetInt32(args, 2), cy = TKGetInt32(args, 3);
    // Cells outside the map are ignored without a message. The check has to come before the write,
    // because a column equal to the width would otherwise land in the next row.
    if (cx < 0 || cx >= t->width || cy < 0 || cy >= t->height) return;
    if (!IndexFits(t, word)) {
        DebugConsole->Output("tilemap_set() - tile index outside tile set size\n");
        return;
    }
    // Cells lie row by row. In a map 20 wide, column 3 of row 2 is cell 2 * 20 + 3 = 43. The row
    // is widened to 64 bits before the multiplication so that a large map cannot overflow an int.
    t->cells[static_cast<int64_t>(cy) * t->width + cx] = word;
    RValue_SetBool(&r, true);
}

void F_TilemapGet(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 3, "tilemap_get")) return;
    CTilemapElement* t = TilemapArg(args);
    if (t == nullptr) {
        DebugConsole->Output("tilemap_get() - couldn't find specified tilemap\n");
        return;
    }
    if (t->cells == nullptr) {
        Error_ShowMessage("tilemap_get() - tilemap element corrupted", false);
        return;
    }
    const int cx = TKGetInt32(args, 1), cy = TKGetInt32(args, 2);
    // A cell outside the map keeps the -1 stored at the start and prints nothing.
    if (cx < 0 || cx >= t->width || cy < 0 || cy >= t->height) return;
    Real(r, t->cells[static_cast<int64_t>(cy) * t->width + cx]);
}

// Selects the work of AtPixel. Get, CellX and CellY take three arguments and fall back to -1; Set
// takes four and answers with a boolean.
enum class PixelOp { Get, Set, CellX, CellY };

// The point-to-cell built-ins; messages are "<name>() - ...".
void AtPixel(RValue& r, int argc, Args args, const char* name, PixelOp op) {
    const std::string n(name);
    // The fallback has to be of the kind the built-in returns, so Set starts from false and the
    // others from -1.
    if (op == PixelOp::Set) RValue_SetBool(&r, false); else Real(r, -1);
    if (!CountNamed(argc, op == PixelOp::Set ? 4 : 3, name)) return;
    CRoomLayer* layer = nullptr;
    CTilemapElement* t = TilemapArg(args, &layer);
    // The layer is required as well as the map, because its offset goes into the conversion from
    // point to cell.
    if (t == nullptr || layer == nullptr) {
        DebugConsole->Output("%s() - couldn't find specified tilemap\n", name);
        return;
    }
    // The messages of the Set form end in a line break and those of the other forms do not; this
    // holds the difference.
    const char* tail = op == PixelOp::Set ? "\n" : "";
    if (t->cells == nullptr) {
        Error_ShowMessage((n + "() - tilemap element corrupted" + tail).c_str(), false);
        return;
    }
    CBackground* set = Background_Get(t->tileset);
    if (set == nullptr) {
        Error_ShowMessage((n + "() - could not find tileset for this map" + tail).c_str(), false);
        return;
    }
    // Set has the tile word between the map and the point, so its coordinates are arguments 2 and
    // 3 instead of 1 and 2.
    const int first = op == PixelOp::Set ? 2 : 1;
    // The map's position is relative to its layer, so both offsets come off the point. With a
    // point at 100, a map at 16 and a layer at 20 the local position is 64, which is cell 2 for
    // tiles 32 wide.
    const float px = TKGetFloat(args, first) - (t->x + layer->x);
    const float py = TKGetFloat(args, first + 1) - (t->y + layer->y);
    const float tw = static_cast<float>(set->tileWidth), th = static_cast<float>(set->tileHeight);
    // The far edge is outside: with 20 cells of 32 the valid range runs from 0 up to but not
    // including 640. A tile size of 0 makes the limit 0, so an ordinary point returns here before
    // the division by the tile size.
    if (px < 0.0f || px >= static_cast<float>(t->width) * tw || py < 0.0f || py >= static_cast<float>(t->height) * th) return;
    int cx = static_cast<int>(std::floor(px * (1.0f / tw)));
    int cy = static_cast<int>(std::floor(py * (1.0f / th)));
    // The two cell queries end here, before the clamping, as they do not touch the cell block.
    if (op == PixelOp::CellX) return Real(r, cx);
    if (op == PixelOp::CellY) return Real(r, cy);
    // The point is inside the map, but multiplying by a rounded reciprocal can carry a position
    // just below the far edge up to the next whole cell. Clamping to the last column keeps the
    // lookup within its row, and the next line does the same for the last row and the end of the
    // block.
    cx = cx < 0 ? 0 : (cx > t->width - 1 ? t->width - 1 : cx);
    cy = cy < 0 ? 0 : (cy > t->height - 1 ? t->height - 1 : cy);
    // Held by reference so that Get and Set share one index calculation: Get returns the value and
    // Set writes back through it.
    uint32_t& cell = t->cells[static_cast<int64_t>(cy) * t->width + cx];
    if (op == PixelOp::Get) return Real(r, cell);
    const uint32_t word = static_cast<uint32_t>(TKGetInt32(args, 1));
    // Checked before the write, so a rejected word leaves the old one in the cell and the result
    // false.
    if (!IndexFits(t, word)) {
        DebugConsole->Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
        return;
    }
    cell = word;
    RValue_SetBool(&r, true);
}
void F_TilemapSetAtPixel(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    AtPixel(r, argc, args, "tilemap_set_at_pixel", PixelOp::Set);
}
void F_TilemapGetAtPixel(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    AtPixel(r, argc, args, "tilemap_get_at_pixel", PixelOp::Get);
}
void F_TilemapGetCellXAtPixel(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    AtPixel(r, argc, args, "tilemap_get_cell_x_at_pixel", PixelOp::CellX);
}
void F_TilemapGetCellYAtPixel(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    AtPixel(r, argc, args, "tilemap_get_cell_y_at_pixel", PixelOp::CellY);
}

void F_TilemapClear(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 2, "tilemap_clear")) return;
    CRoomLayer* layer = nullptr;
    CTilemapElement* t = TilemapArg(args, &layer);
    // A tilemap that is not on a layer is left alone, without a message, although the layer is not
    // used for the filling itself.
    if (t == nullptr || layer == nullptr) return;
    if (t->cells == nullptr) {
        Error_ShowMessage("tilemap_clear() - tilemap element corrupted", false);
        return;
    }
    const uint32_t word = static_cast<uint32_t>(TKGetInt32(args, 1));
    // Counted in 64 bits for the same reason as in the cell lookups: the product of two ints may
    // not fit an int.
    const int64_t n = static_cast<int64_t>(t->width) * t->height;
    for (int64_t i = 0; i < n; ++i) t->cells[i] = word;
}

// Changes the mask alone and leaves the stored tile words as they are, so bits hidden by a narrow
// mask come back when it is widened. UnsignedArg is needed because a mask may use all 32 bits.
void F_TilemapSetMask(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 2, "tilemap_set_mask")) return;
    CTilemapElement* t = TilemapArg(args);
    if (t == nullptr) DebugConsole->Output("tilemap_set_mask() - couldn't find specified tilemap\n");
    else t->mask = UnsignedArg(args, 1);
}
void F_TilemapGetMask(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 1, "tilemap_get_mask")) return;
    CTilemapElement* t = TilemapArg(args);
    if (t != nullptr) Real(r, t->mask);
}
// The frame can be read by scripts, but none of the built-ins here sets it.
void F_TilemapGetFrame(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 1, "tilemap_get_frame")) return;
    CTilemapElement* t = TilemapArg(args);
    if (t == nullptr) DebugConsole->Output("tilemap_get_frame() - couldn't find specified tilemap\n");
    else Real(r, t->frame);
}

void F_DrawTilemap(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 3, "draw_tilemap")) return;
    CTilemapElement* t = TilemapArg(args);
    if (t == nullptr) {
        DebugConsole->Output("draw_tilemap() - couldn't find specified tilemap\n");
        return;
    }
    if (t->cells == nullptr) {
        Error_ShowMessage("draw_tilemap() - tilemap element corrupted", false);
        return;
    }
    // The position comes from the script's arguments; this function does not add the map's own x
    // and y. The depth is the one in DrawState, whereas draw_tile takes it from the calling
    // instance.
    Layer_DrawTilemap(ViewCullRect, nullptr, t, TKGetFloat(args, 1), TKGetFloat(args, 2), DrawState.depth);
}

void F_DrawTile(RValue& r, CInstance* self, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!CountNamed(argc, 5, "draw_tile")) return;
    // Argument 0 is the id of a tile set, not of a tilemap element, so a tile can be drawn without
    // any layer.
    CBackground* set = Background_Get(TKGetInt32(args, 0));
    if (set == nullptr) {
        DebugConsole->Output("draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    const uint32_t word = static_cast<uint32_t>(TKGetInt32(args, 1));
    // Flags are masked off before the comparison, so a mirrored tile 5 is judged as 5. The tilemap
    // and global masks used by IndexFits play no part here.
    if (static_cast<int64_t>(word & TILE_INDEX_MASK) >= set->tileCount) {
        DebugConsole->Output("draw_tile() - tile index outside tile set count\n");
        return;
    }
    // The complete word is passed on, flags included. The depth is that of the calling instance,
    // or 0 when the call has no instance.
    Tilemap_DrawTile(ViewCullRect, set, word, TKGetInt32(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4),
                     self != nullptr ? self->depth : 0.0f);
}

// ---- single tiles ----

CTileElement* TileArg(Args args) {
    return ElementArg<CTileElement>(Layer_GetTargetRoom(), args, 0, LAYER_ELEMENT_TILE);
}
// Differs from CountNamed only in the text: the name stands in double quotes in front of the
// brackets.
bool TileCount(int argc, int want, const char* name) {
    if (argc == want) return true;
    const std::string text = "\"" + std::string(name) + "\"() - wrong number of arguments";
    Error_ShowMessage(text.c_str(), false);
    return false;
}

void F_LayerTileExists(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, 0);
    // The count is checked by hand because two forms are allowed: an element id alone, or a layer
    // followed by an element id.
    if (argc != 1 && argc != 2) {
        Error_ShowMessage("layer_tile_exists() - takes one or two parameters", false);
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    // With one argument the whole room is searched. With two, only the given layer is, so a tile
    // on another layer gives 0. Either way the element has to be of the tile kind.
    if (argc == 1) {
        CLayerElement* e = Room_FindElement(room, TKGetInt32(args, 0), nullptr);
        Real(r, e != nullptr && e->kind == LAYER_ELEMENT_TILE ? 1 : 0);
        return;
    }
    CRoomLayer* l = LayerArg(room, args, 0);
    CLayerElement* e = Layer_FindElementInLayer(l, TKGetInt32(args, 1));
    Real(r, e != nullptr && e->kind == LAYER_ELEMENT_TILE ? 1 : 0);
}

// Follows the pattern of the sprite setters, but checks the count through TileCount, so its
// messages have the quoted name.
#define TILE_SETTER(fn, name, field, get)                               \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {   \
        Real(r, -1);                                                     \
        if (!TileCount(argc, 2, name)) return;                          \
        CTileElement* t = TileArg(args);                                \
        if (t != nullptr) t->field = get(args, 1);                      \
    }
// Takes an expression and not a field name, which lets the visible getter turn its flag into 1 or
// 0. The expression refers to the macro's local variable t, so renaming that variable breaks every
// use below.
#define TILE_GETTER(fn, name, value, missing)                           \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) {   \
        Real(r, missing);                                                \
        if (!TileCount(argc, 1, name)) return;                          \
        CTileElement* t = TileArg(args);                                \
        if (t != nullptr) Real(r, static_cast<double>(value));           \
    }
// Reads a colour through a float, which holds every value up to 16777215 exactly. The step through
// int64_t matters for negative input: -1 becomes 0xFFFFFFFF, while converting a negative float
// straight to unsigned is undefined.
uint32_t BlendArg(Args args, int i) { return static_cast<uint32_t>(static_cast<int64_t>(TKGetFloat(args, i))); }
// Any number other than 0 counts as true, so 0.2 and -1 both show the tile. This is a wider test
// than the above-0.5 rule that the tile flag setters use.
bool NonZero(Args args, int i) { return TKGetReal(args, i) != 0.0; }
// layer_tile_change writes the background field, and layer_tile_get_sprite reads the same field
// back.
TILE_SETTER(F_TileChange, "layer_tile_change", background, TKGetInt32)
TILE_SETTER(F_TileXScale, "layer_tile_xscale", xscale, TKGetFloat)
TILE_SETTER(F_TileYScale, "layer_tile_yscale", yscale, TKGetFloat)
TILE_SETTER(F_TileBlend, "layer_tile_blend", blend, BlendArg)
TILE_SETTER(F_TileAlpha, "layer_tile_alpha", alpha, TKGetFloat)
TILE_SETTER(F_TileX, "layer_tile_x", x, TKGetFloat)
TILE_SETTER(F_TileY, "layer_tile_y", y, TKGetFloat)
TILE_SETTER(F_TileVisible, "layer_tile_visible", visible, NonZero)
TILE_GETTER(F_TileGetSprite, "layer_tile_get_sprite", t->background, -1)
TILE_GETTER(F_TileGetXScale, "layer_tile_get_xscale", t->xscale, 1)
TILE_GETTER(F_TileGetYScale, "layer_tile_get_yscale", t->yscale, 1)
TILE_GETTER(F_TileGetBlend, "layer_tile_get_blend", t->blend, 0)
TILE_GETTER(F_TileGetAlpha, "layer_tile_get_alpha", t->alpha, 0)
TILE_GETTER(F_TileGetX, "layer_tile_get_x", t->x, 0)
TILE_GETTER(F_TileGetY, "layer_tile_get_y", t->y, 0)
TILE_GETTER(F_TileGetVisible, "layer_tile_get_visible", t->visible ? 1 : 0, 0)

void F_TileRegion(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 5, "layer_tile_region() - wrong number of arguments")) return;
    CTileElement* t = TileArg(args);
    if (t == nullptr) return;
    // All four fields are replaced together; there is no built-in here for changing one side of
    // the region, so a script reads the region first to keep the rest.
    t->left = TKGetInt32(args, 1);
    t->top = TKGetInt32(args, 2);
    t->width = TKGetInt32(args, 3);
    t->height = TKGetInt32(args, 4);
}
void F_TileGetRegion(RValue& r, CInstance*, CInstance*, int argc, Args args) {
    Real(r, -1);
    if (!Count(argc, 1, "layer_tile_get_region() - wrong number of arguments")) return;
    CTileElement* t = TileArg(args);
    // The result is an array of left, top, width and height, so a tile of 16 by 16 cut at 32, 0
    // gives [32, 0, 16, 16]. The casts are required because a braced list does not allow int
    // variables to be narrowed to double.
    if (t != nullptr) Array(r, {double(t->left), double(t->top), double(t->width), double(t->height)});
}

// In registration order.
const BuiltinEntry kLayerBuiltins[] = {
    {"layer_get_id", F_LayerGetId, 1}, {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
    {"layer_get_depth", F_LayerGetDepth, 1}, {"layer_create", F_LayerCreate, 2},
    {"layer_destroy", F_LayerDestroy, 1}, {"layer_destroy_instances", F_LayerDestroyInstances, 1},
    {"layer_add_instance", F_LayerAddInstance, 2}, {"layer_has_instance", F_LayerHasInstance, 2},
    {"layer_set_visible", F_LayerSetVisible, 2}, {"layer_get_visible", F_LayerGetVisible, 1},
    {"layer_exists", F_LayerExists, 1}, {"layer_x", F_LayerX, 2}, {"layer_y", F_LayerY, 2},
    {"layer_get_x", F_LayerGetX, 1}, {"layer_get_y", F_LayerGetY, 1}, {"layer_hspeed", F_LayerHSpeed, 2},
    {"layer_vspeed", F_LayerVSpeed, 2}, {"layer_get_hspeed", F_LayerGetHSpeed, 1},
    {"layer_get_vspeed", F_LayerGetVSpeed, 1}, {"layer_script_begin", F_LayerScriptBegin, 2},
    {"layer_script_end", F_LayerScriptEnd, 2}, {"layer_shader", F_LayerShader, 2},
    {"layer_get_script_begin", F_LayerGetScriptBegin, 1}, {"layer_get_script_end", F_LayerGetScriptEnd, 1},
    {"layer_get_shader", F_LayerGetShader, 1}, {"layer_set_target_room", F_LayerSetTargetRoom, 1},
    {"layer_get_target_room", F_LayerGetTargetRoom, 0}, {"layer_reset_target_room", F_LayerResetTargetRoom, 0},
    {"layer_get_all", F_LayerGetAll, 0}, {"layer_get_all_elements", F_LayerGetAllElements, 1},
    {"layer_get_name", F_LayerGetName, 1}, {"layer_depth", F_LayerDepth, 2},
    {"layer_get_element_layer", F_LayerGetElementLayer, 1}, {"layer_get_element_type", F_LayerGetElementType, 1},
    {"layer_element_move", F_LayerElementMove, 2}, {"layer_force_draw_depth", F_LayerForceDrawDepth, 2},
    {"layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0}, {"layer_get_forced_depth", F_LayerGetForcedDepth, 0},
    {"layer_background_get_id", F_LayerBackgroundGetId, 1}, {"layer_background_exists", F_LayerBackgroundExists, 2},
    {"layer_background_create", F_LayerBackgroundCreate, 2}, {"layer_background_destroy", F_LayerBackgroundDestroy, 1},
    {"layer_background_visible", F_BgVisible, 2}, {"layer_background_htiled", F_BgHTiled, 2},
    {"layer_background_vtiled", F_BgVTiled, 2}, {"layer_background_xscale", F_BgXScale, 2},
    {"layer_background_yscale", F_BgYScale, 2}, {"layer_background_stretch", F_BgStretch, 2},
    {"layer_background_blend", F_BgBlend, 2}, {"layer_background_alpha", F_BgAlpha, 2},
    {"layer_background_index", F_BgIndex, 2}, {"layer_background_speed", F_BgSpeed, 2},
    {"layer_background_sprite", F_BgSprite, 2}, {"layer_background_change", F_BgChange, 2},
    {"layer_background_get_visible", F_BgGetVisible, 1}, {"layer_background_get_sprite", F_BgGetSprite, 1},
    {"layer_background_get_htiled", F_BgGetHTiled, 1}, {"layer_background_get_vtiled", F_BgGetVTiled, 1},
    {"layer_background_get_xscale", F_BgGetXScale, 1}, {"layer_background_get_yscale", F_BgGetYScale, 1},
    {"layer_background_get_stretch", F_BgGetStretch, 1}, {"layer_background_get_blend", F_BgGetBlend, 1},
    {"layer_background_get_alpha", F_BgGetAlpha, 1}, {"layer_background_get_index", F_BgGetIndex, 1},
    {"layer_background_get_speed", F_BgGetSpeed, 1}, {"layer_sprite_get_id", F_LayerSpriteGetId, 2},
    {"layer_sprite_exists", F_LayerSpriteExists, 2}, {"layer_sprite_create", F_LayerSpriteCreate, 4},
    {"layer_sprite_destroy", F_LayerSpriteDestroy, 1}, {"layer_sprite_change", F_SprChange, 2},
    {"layer_sprite_index", F_SprIndex, 2}, {"layer_sprite_speed", F_SprSpeed, 2},
    {"layer_sprite_xscale", F_SprXScale, 2}, {"layer_sprite_yscale", F_SprYScale, 2},
    {"layer_sprite_angle", F_SprAngle, 2}, {"layer_sprite_blend", F_SprBlend, 2},
    {"layer_sprite_alpha", F_SprAlpha, 2}, {"layer_sprite_x", F_SprX, 2}, {"layer_sprite_y", F_SprY, 2},
    {"layer_sprite_get_sprite", F_SprGetSprite, 1}, {"layer_sprite_get_index", F_SprGetIndex, 1},
    {"layer_sprite_get_speed", F_SprGetSpeed, 1}, {"layer_sprite_get_xscale", F_SprGetXScale, 1},
    {"layer_sprite_get_yscale", F_SprGetYScale, 1}, {"layer_sprite_get_angle", F_SprGetAngle, 1},
    {"layer_sprite_get_blend", F_SprGetBlend, 1}, {"layer_sprite_get_alpha", F_SprGetAlpha, 1},
    {"layer_sprite_get_x", F_SprGetX, 1}, {"layer_sprite_get_y", F_SprGetY, 1},
    {"instance_activate_layer", F_InstanceActivateLayer, 1}, {"instance_deactivate_layer", F_InstanceDeactivateLayer, 1},
    {"layer_tilemap_get_id", F_LayerTilemapGetId, 1}, {"layer_tilemap_exists", F_LayerTilemapExists, 2},
    {"layer_tilemap_create", F_LayerTilemapCreate, 6}, {"layer_tilemap_destroy", F_LayerTilemapDestroy, 1},
    {"tilemap_tileset", F_TilemapTileset, 2}, {"tilemap_x", F_TilemapX, 2}, {"tilemap_y", F_TilemapY, 2},
    {"tilemap_set", F_TilemapSet, 4}, {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
    {"tilemap_get_tileset", F_TilemapGetTileset, 1}, {"tilemap_get_tile_width", F_TilemapGetTileWidth, 1},
    {"tilemap_get_tile_height", F_TilemapGetTileHeight, 1}, {"tilemap_get_width", F_TilemapGetWidth, 1},
    {"tilemap_get_height", F_TilemapGetHeight, 1}, {"tilemap_get_x", F_TilemapGetX, 1},
    {"tilemap_get_y", F_TilemapGetY, 1}, {"tilemap_get", F_TilemapGet, 3},
    {"tilemap_get_at_pixel", F_TilemapGetAtPixel, 3}, {"tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3},
    {"tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3}, {"tilemap_clear", F_TilemapClear, 2},
    {"draw_tilemap", F_DrawTilemap, 3}, {"draw_tile", F_DrawTile, 5},
    {"tilemap_set_global_mask", F_TilemapSetGlobalMask, 1}, {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0},
    {"tilemap_set_mask", F_TilemapSetMask, 2}, {"tilemap_get_mask", F_TilemapGetMask, 1},
    {"tilemap_get_frame", F_TilemapGetFrame, 1}, {"tile_set_empty", F_TileSetEmpty, 1},
    {"tile_set_index", F_TileSetIndex, 2}, {"tile_set_flip", F_TileSetFlip, 2}, {"tile_set_mirror", F_TileSetMirror, 2},
    {"tile_set_rotate", F_TileSetRotate, 2}, {"tile_get_empty", F_TileGetEmpty, 1}, {"tile_get_index", F_TileGetIndex, 1},
    {"tile_get_flip", F_TileGetFlip, 1}, {"tile_get_mirror", F_TileGetMirror, 1}, {"tile_get_rotate", F_TileGetRotate, 1},
    {"layer_tile_exists", F_LayerTileExists, 2}, {"layer_tile_create", F_LayerTileCreate, 8},
    {"layer_tile_destroy", F_LayerTileDestroy, 1}, {"layer_tile_change", F_TileChange, 2},
    {"layer_tile_xscale", F_TileXScale, 2}, {"layer_tile_yscale", F_TileYScale, 2}, {"layer_tile_blend", F_TileBlend, 2},
    {"layer_tile_alpha", F_TileAlpha, 2}, {"layer_tile_x", F_TileX, 2}, {"layer_tile_y", F_TileY, 2},
    {"layer_tile_region", F_TileRegion, 5}, {"layer_tile_visible", F_TileVisible, 2},
    {"layer_tile_get_sprite", F_TileGetSprite, 1}, {"layer_tile_get_xscale", F_TileGetXScale, 1},
    {"layer_tile_get_yscale", F_TileGetYScale, 1}, {"layer_tile_get_blend", F_TileGetBlend, 1},
    {"layer_tile_get_alpha", F_TileGetAlpha, 1}, {"layer_tile_get_x", F_TileGetX, 1}, {"layer_tile_get_y", F_TileGetY, 1},
    {"layer_tile_get_region", F_TileGetRegion, 1}, {"layer_tile_get_visible", F_TileGetVisible, 1},
    {"layer_instance_get_instance", F_LayerInstanceGetInstance, 1},
};

}  // namespace

// Sets up the layer state first and then registers the built-ins, so no script can reach one of
// them before Layers_Init has run through this path.
void InitLayerFunctions() {
    Layers_Init();
    // Registration follows the order of the table, so a new row in the middle shifts the ones
    // after it. The number in a row does not replace the checks in the functions: layer_create is
    // listed with 2 yet accepts 1, and layer_tile_exists is listed with 2 and takes 1 or 2.
    for (const BuiltinEntry& e : kLayerBuiltins) Function_Add(e.name, e.fn, e.args);
}
