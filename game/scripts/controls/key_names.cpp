// The key-name list: key code to the text shown for that key.
#include "game/scripts/controls/controls.h"

#include <string>

namespace game {

namespace {

struct KeyName {
    int code;
    const char* name;
};

// Every named code but the digits, letters, keypad digits and F keys.
constexpr KeyName kNamed[] = {
    {0, "Not Set"},          {8, "Backspace"},    {9, "Tab"},           {12, "Num 5(No Num Lock)"},
    {13, "Enter"},           {16, "Shift"},       {17, "Ctrl"},         {18, "Alt"},
    {19, "Pause"},           {20, "Caps Lock"},   {27, "Escape"},       {32, "Space"},
    {33, "Page Up"},         {34, "Page Down"},   {35, "End"},          {36, "Home"},
    {37, "Left Arrow"},      {38, "Up Arrow"},    {39, "Right Arrow"},  {40, "Down Arrow"},
    {44, "Printscrn"},       {45, "Insert"},      {46, "Delete"},       {91, "Windows"},
    {93, "Menu Key"},        {106, "Multiply"},   {107, "Add"},         {109, "Subtract"},
    {110, "Decimal"},        {111, "Divide"},     {144, "Num Lock"},    {145, "Scroll Lock"},
    {160, "Left Shift"},     {161, "Right Shift"}, {162, "Left Ctrl"},  {163, "Right Ctrl"},
    {164, "Left Alt"},       {165, "Right Alt"},  {186, "; :"},         {187, "= +"},
    {188, ", <"},            {189, "- _"},        {190, ". >"},         {191, "/ ?"},
    {192, "` ~"},            {219, "[ {"},        {220, "\\ |"},        {221, "] }"},
    {222, "'"},
};

}  // namespace

// Builds the list (argument at most 0.5) or frees it (above 0.5). A build
// first frees the list `keylist` names, when it is a live one, so reopening
// the screen leaks nothing.
ZDL_SCRIPT(cs_get_key_names) {
    self[destroy] = args[0];
    if (self[destroy] > Value(0.5)) {
        bi::ds_list_destroy(self[keylist]);
        return 0;
    }
    if (truthy(bi::variable_instance_exists(self[id], "keylist")) && self[keylist].get().is_number() &&
        truthy(bi::ds_exists(self[keylist], 2)))
        bi::ds_list_destroy(self[keylist]);
    self[keylist] = bi::ds_list_create();
    for (int i = 0; i < 300; ++i) bi::ds_list_add(self[keylist], 0);
    for (const KeyName& k : kNamed) bi::ds_list_replace(self[keylist], k.code, k.name);
    for (int c = 48; c <= 57; ++c) bi::ds_list_replace(self[keylist], c, std::string(1, static_cast<char>(c)));
    for (int c = 65; c <= 90; ++c) bi::ds_list_replace(self[keylist], c, std::string(1, static_cast<char>(c)));
    for (int n = 0; n <= 9; ++n) bi::ds_list_replace(self[keylist], 96 + n, "Numpad " + std::to_string(n));
    for (int n = 1; n <= 12; ++n) bi::ds_list_replace(self[keylist], 111 + n, "F" + std::to_string(n));
    return 0;
}

}  // namespace game
