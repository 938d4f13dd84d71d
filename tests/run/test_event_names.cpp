// Names of events, keys and mouse buttons.
#include <string>

#include <gtest/gtest.h>

#include "run_test_support.h"
#include "runtime/run/event_names.h"

namespace test_event_names {

namespace {
// Event_GetName needs this fixture because a collision event takes part of its name from the
// objects in `world`. The key, mouse, other and async names depend on the number alone, so their
// tests use plain TEST.
class EventNamesTest : public RunWorldTest {};
}  // namespace

// The type decides how the subtype is read: as an alarm number for type 2, an object index for
// type 4, a key code for types 5, 9 and 10. Type 7 splits once more: 10 goes to the "Other Event"
// names and 62 to the "Async Event" names. Subtype 64 keeps the async prefix although it has no
// name of its own.
TEST_F(EventNamesTest, EventsByTypeAndSubtype) {
    // Only index 4 gets a name, so the type 4 row with subtype 9 shows what an unregistered object
    // gives.
    world.objects[4] = "obj_wall";
    const struct {
        uint32_t type;
        int32_t subtype;
        const char* name;
    } cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 1, " Step Event1"},
        {4, 4, " Step Eventobj_wall"},
        {4, 9, " Step Event<undefined>"},
        {5, 37, "Keyboard Event for <Left> Key"},
        {6, 60, "Mouse Event for Mouse Wheel Up"},
        {6, 20, "Mouse Event for <unknown>"},
        {7, 10, "Other Event: User Defined 0"},
        {7, 62, "Async Event: HTTP"},
        {7, 64, "Async Event: <unknown>"},
        {7, 3, "Other Event: Game End"},
        {8, 64, "Draw Event"},
        {9, 65, "Key Press Event for A-key Key"},
        {10, 112, "Key Release Event for F1 Key"},
        {11, 0, "<Unknown Event>"},
        {12, 0, "<Unknown Event>"},
        {13, 0, "<Unknown Event>"},
        {14, 0, "PreCreate Event"},
        {15, 0, "<Unknown Event>"},
    };
    // Building a std::string makes EXPECT_EQ compare text and not two pointers. It also needs a
    // non-null result, so unknown types must still return a text.
    for (const auto& c : cases) EXPECT_EQ(std::string(Event_GetName(c.type, c.subtype)), c.name) << c.type << "/" << c.subtype;
}

// The rows take the ends of the ranges and the numbers next to them: 48 and 57 are digits while 47
// is unknown, 90 is Z while 91 is unknown. 108 is a gap inside the keypad block, between + at 107
// and - at 109.
TEST(EventNames, KeyNames) {
    const struct {
        int32_t key;
        const char* name;
    } cases[] = {
        {0, "<no key>"},   {1, "<any key>"},   {8, "<Backspace>"}, {9, "<Tab>"},        {13, "<Enter>"},
        {16, "<Shift>"},   {17, "<Ctrl>"},     {18, "<Alt>"},      {27, "<Escape>"},    {32, "<Space>"},
        {33, "<Page Up>"}, {34, "<Page Down>"}, {35, "<End>"},     {36, "<Home>"},      {37, "<Left>"},
        {38, "<Up>"},      {39, "<Right>"},    {40, "<Down>"},     {45, "<Insert>"},    {46, "<Delete>"},
        {48, "0-key"},     {57, "9-key"},      {65, "A-key"},      {90, "Z-key"},       {96, "Keypad-0"},
        {105, "Keypad-9"}, {106, "Keypad *"},  {107, "Keypad +"},  {108, "<unknown>"},  {109, "Keypad -"},
        {110, "Keypad ."}, {111, "Keypad /"},  {112, "F1"},        {123, "F12"},        {124, "<unknown>"},
        {300, "<unknown>"}, {-1, "<unknown>"}, {47, "<unknown>"},  {91, "<unknown>"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(Event_KeyName(c.key)), c.name) << c.key;
}

TEST(EventNames, MouseOtherAndAsyncNames) {
    const struct {
        uint32_t subtype;
        const char* name;
    } mouse[] = {
        {0, "Left Button"},          {3, "No Button"},           {9, "Middle Released"},  {11, "Mouse Leave"},
        {12, "<unknown>"},           {16, "Joystick 1 Left"},    {19, "Joystick 1 Down"}, {20, "<unknown>"},
        {21, "Joystick 1 Button 1"}, {28, "Joystick 1 Button 8"}, {29, "<unknown>"},      {31, "Joystick 2 Left"},
        {35, "<unknown>"},           {36, "Joystick 2 Button 1"}, {43, "Joystick 2 Button 8"}, {44, "<unknown>"},
        {50, "Glob Left Button"},    {58, "Glob Middle Released"}, {59, "<unknown>"},     {61, "Mouse Wheel Down"},
        {62, "<unknown>"},
    };
    for (const auto& c : mouse) EXPECT_EQ(std::string(Event_MouseName(c.subtype)), c.name) << c.subtype;
    const struct {
        uint32_t subtype;
        const char* name;
    } other[] = {
        {0, "Outside Room"},     {1, "Intersect Boundary"}, {6, "No More Lives"},    {9, "No More Health"},
        {25, "User Defined 15"}, {26, "<unknown>"},         {30, "Close Button"},    {31, "<unknown>"},
        {40, "Outside View 0"},  {47, "Outside View 7"},    {48, "<unknown>"},       {50, "Boundary View 0"},
        {57, "Boundary View 7"}, {58, "Animation Update"},  {59, "<unknown>"},
    };
    // Numbered names count from the start of their block: 25 - 10 gives "User Defined 15", and 47
    // - 40 gives "Outside View 7".
    for (const auto& c : other) EXPECT_EQ(std::string(Event_OtherName(c.subtype)), c.name) << c.subtype;
    const struct {
        int32_t subtype;
        const char* name;
    } async[] = {
        {60, "Image Loaded"}, {61, "Sound Loaded"}, {62, "HTTP"},        {63, "Dialog"},       {64, "<unknown>"},
        {65, "<unknown>"},    {66, "<unknown>"},    {67, "Cloud"},       {68, "Networking"},   {69, "Steam"},
        {70, "Social"},       {71, "Push"},         {72, "Save-Load"},   {73, "Audio Recording"},
        {74, "Audio Playback"}, {75, "System Event"}, {76, "<unknown>"}, {59, "<unknown>"},
    };
    // A name does not mean that the event is delivered: 68 has one here, yet Async_DispatchEvent
    // drops it, while 64 has none and is delivered.
    for (const auto& c : async) EXPECT_EQ(std::string(Event_AsyncName(c.subtype)), c.name) << c.subtype;
}

}  // namespace test_event_names
