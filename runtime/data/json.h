// JSON text to and from ds maps with nested lists and maps, parsed by
// json-c and printed in json-c's spaced form with six-decimal doubles.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/rvalue.h"

struct json_object;
class CDS_Map;
class CDS_List;

// New JSON objects for script values and containers (the caller releases them).
json_object* DsMapToJson(const RValue* value);
json_object* CDS_MapToJson(const CDS_Map* map);
json_object* CDS_ListToJson(const CDS_List* list);
json_object* ArrayToJson(const RValue* value);
// Scalars: null, boolean, double, int and string; objects and arrays leave out as it was.
void JsonToValue(json_object* object, RValue* out);
int32_t JsonObjectToNewMap(json_object* object);
void JsonObjectIntoMap(json_object* object, CDS_Map* map);
int32_t JsonArrayToNewList(json_object* object, const char* key);
void JsonArrayIntoList(json_object* object, const char* key, CDS_List* list);

// The printed text of a JSON object.
std::string Json_Print(json_object* object);
// Replaces *text (a memory-manager text, freed) with the map's JSON text; a bad id leaves it.
void DsMapToJsonText(int32_t id, char** text);
// id < 0: a new map's id; else fills that map and gives -1; -1 on a parse error.
int32_t JsonTextToDsMap(const char* text, int32_t id);
// The first position from text, moving by stride at most count steps, that is not white space.
const char* SkipWhitespace(const char* text, int stride, int count);
