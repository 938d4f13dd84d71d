// The control setup in the running game: the configuration and its file,
// key names and joypad binding codes, the controls table and menu input
// driven by SDL virtual pads, and the control setup screen made visible.
// Each test is one boot of the game.
#include <SDL2/SDL.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "virtual_pad.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/input/input.h"
#include "game/scripts/menus/menus.h"
#include "platform/gamepad.h"

namespace test_ctl {

namespace {

using kit::Value;
namespace var = kit::var;

// ---- the game's state ----

CInstance* Host() {
    // The setup instance comes first and the control setup instance stands in when there is none.
    // With neither the result is null, so a caller that needs a self must have booted the game.
    CInstance* host = drassel::FindInstance(obj::obj_setup);
    return host != nullptr ? host : drassel::FindInstance(obj::obj_controlSetup);
}

// Looked up again on each call because CreateSetup destroys and remakes the instance. A pointer
// kept across such a call would refer to the old one.
CInstance* Cs() { return drassel::FindInstance(obj::obj_controlSetup); }

// Runs game code with the room's setup instance as self.
struct InGame {
    // The default argument is evaluated at each construction, so an InGame made after instances
    // were replaced gets the current host. The entered state lasts as long as the object does,
    // which is why many tests give it a block of its own.
    explicit InGame(CInstance* self = Host()) : enter(self, self) {}
    kit::Enter enter;
};

// A fresh obj_controlSetup: any earlier one is destroyed, then Create runs
// (it reads "controls.ini" and the devices as they are now).
CInstance* CreateSetup() {
    {
        InGame g;
        // The destroy call takes no argument and acts on the instance that the with loop has made
        // current, so the loop variable itself stays unused.
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
        bi::instance_create(0, 0, obj::obj_controlSetup);
    }
    // The result is null when Create left no instance behind. Callers assert on it before they
    // read variables through Cs().
    return Cs();
}

double Num(const Value& v) { return v.real(); }
// The Of readers go to the control setup instance directly and not to the current self, so they
// also work outside an InGame scope. They need an instance to exist at that moment.
Value Of(kit::OwnVar v) { return kit::Inst(Cs())[v].get(); }
Value Of(kit::OwnVar v, int i) { return kit::Inst(Cs())[v][i].get(); }
// For the key tables the row is the player, 0 to 3, and the column the action, 0 to 25.
// Of(var::kkey, 3, 9) is the key that player 3 has on action 9.
Value Of(kit::OwnVar v, int row, int column) { return kit::Inst(Cs())[v](row, column).get(); }
// Writes one cell of the live instance without touching the file. Set(var::jkey, 0, 11, 205) binds
// action 11 of player 0 to joypad button 5, since button codes start at 200.
void Set(kit::OwnVar v, int row, int column, const Value& value) {
    kit::Inst cs(Cs());
    cs[v](row, column) = value;
}
// Each player's row holds two runs of 26 columns: a is the pressed entry of action a and 26 + a
// its held entry. For action 1 these are columns 1 and 27.
Value Controls(int player, int column) {
    InGame g;
    return kit::global[var::controls](player, column).get();
}

// ---- the controls file ----

void WriteSaveFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the CR LF pairs and odd bytes exactly as given, and truncation drops a
    // longer earlier file. The name is appended straight to the save area's path. The stream
    // closes on return, so the game can read the file at once.
    std::ofstream out(drassel::SaveArea() + name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The sections of an ini text in order, each with its key lines in order.
struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};
// Splits at CR LF only and keeps duplicates, so a test can count keys as well as look them up. A
// line such as Total Gamepads="0.000000" becomes the key Total Gamepads with the value 0.000000,
// without its quotes.
std::vector<Section> Sections(const std::string& text) {
    std::vector<Section> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        // A last line without an ending runs to the end of the text. The next start then lies two
        // past the end, which stops the loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        if (line.empty()) continue;
        if (line.front() == '[') {
            // The first and last characters are cut off as the brackets. Key lines that come
            // before any section have nowhere to go and are dropped.
            out.push_back({line.substr(1, line.size() - 2), {}});
        } else if (!out.empty()) {
            // Only the first equals sign separates, so a value may contain more of them. A line
            // without one ends up whole as both key and value, because npos + 1 wraps to 0.
            const size_t eq = line.find('=');
            std::string value = line.substr(eq + 1);
            if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
            out.back().keys.emplace_back(line.substr(0, eq), value);
        }
    }
    return out;
}
// The pointer leads into the caller's vector, so that vector must outlive it and stay unchanged.
// With duplicate names the first section wins.
const Section* Find(const std::vector<Section>& sections, const std::string& name) {
    for (const Section& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}
// A missing section or key gives a marker text instead of an empty one. A failed comparison then
// prints which of the two was absent, and a key stored with an empty value can still be told
// apart.
std::string Key(const std::vector<Section>& sections, const std::string& section, const std::string& key) {
    const Section* s = Find(sections, section);
    if (s == nullptr) return "<no section>";
    for (const auto& [k, v] : s->keys)
        if (k == key) return v;
    return "<no key>";
}

// Every line of the text ends with CR LF, and nothing but CR LF ends a line.
bool CrLfLines(const std::string& text) {
    // The length test must come before substr, which throws when its start lies past the end of
    // the text.
    if (text.empty() || text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return false;
    // The check for index 0 keeps the look at the character before it inside the text.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    return true;
}

// ---- pads ----

// The joystick library lies in the program's folder (the build's game folder).
drassel::BootOptions WithJoystickLibrary(std::vector<std::pair<std::string, std::string>> files = {}) {
    drassel::BootOptions options;
    options.saveFiles = std::move(files);
    return options;
}

// A program folder with every file of the build's game folder but the
// joystick library.
drassel::BootOptions WithoutJoystickLibrary() {
    namespace fs = std::filesystem;
    // The folder is made of links to the build's files, so the game boots from it as usual and
    // finds everything except joydll.dll.
    drassel::BootOptions options;
    // This has to be a writable array: mkdtemp replaces the X characters in place and the finished
    // path is read from it afterwards.
    char pattern[] = "/tmp/drassel_program_XXXXXX";
    // On failure the options go back without a program folder of their own, which the calling test
    // checks before it boots.
    if (::mkdtemp(pattern) == nullptr) return options;
    // Only the top level is walked. A subfolder is linked as one entry and its contents come along
    // with it.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(DRASSEL_PROGRAM_FILE).parent_path()))
        if (entry.path().filename() != "joydll.dll")
            fs::create_symlink(entry.path(), fs::path(pattern) / entry.path().filename());
    options.programFolder = std::string(pattern) + "/";
    return options;
}

// Pads are read while the window has no keyboard focus (the offscreen
// window never gets it).
void AllowBackgroundPads() { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); }

using Controller = drassel::VirtualPad;

// Calls get_menu_keys(index) on a menu-like instance and reads its inputs.
struct MenuKeys {
    // The order of these fields matters: SampleMenu fills them by position. The keyboard test also
    // picks single fields through member pointers.
    double kup, kdown, kleft, kright, accept, decline, copy, face, kstart;
};
// get_menu_keys leaves its answers in variables of self, so the menu instance must be the one
// entered. Indexes 0 to 3 ask for a player or pad slot, and 4 asks for the keyboard.
MenuKeys SampleMenu(CInstance* menu, int index) {
    InGame g(menu);
    game::get_menu_keys(index);
    kit::Inst m(menu);
    return {Num(m[var::kup]),    Num(m[var::kdown]),   Num(m[var::kleft]), Num(m[var::kright]), Num(m[var::accept]),
            Num(m[var::decline]), Num(m[var::copy]), Num(m[var::face]),  Num(m[var::kstart])};
}

// ---- the screen: room coordinates to window coordinates ----

// The current view maps window pixels to room pixels linearly; measured by
// moving the pointer and reading mouse_x and mouse_y.
struct Mapping {
    // Room coordinate = window coordinate * s + o on each axis. Clicks need the reverse, (room -
    // o) / s.
    double sx = 1, ox = 0, sy = 1, oy = 0;
};
// Two pointer positions are enough for a linear map, provided the view does not move between them.
// The call runs two frames and leaves the pointer at window position (300, 200).
Mapping Measure() {
    auto read = [](int wx, int wy, double* rx, double* ry) {
        drassel::MouseMove(wx, wy);
        // The room position of the pointer is read only after a frame has run with the pointer in
        // its new place.
        drassel::Frames(1);
        InGame g;
        *rx = Num(kit::self[var::mouse_x]);
        *ry = Num(kit::self[var::mouse_y]);
    };
    double x0, y0, x1, y1;
    read(100, 100, &x0, &y0);
    read(300, 200, &x1, &y1);
    Mapping m;
    // 200 and 100 are the distances between the two pointer positions. If window x 100 reads as
    // room 130 and 300 reads as 430, then sx = 300 / 200 = 1.5 and ox = 130 - 150 = -20.
    m.sx = (x1 - x0) / 200.0;
    m.ox = x0 - 100 * m.sx;
    m.sy = (y1 - y0) / 100.0;
    m.oy = y0 - 100 * m.sy;
    return m;
}

// Clicks the middle of the first control button with that buttonID.
bool ClickButton(const Mapping& m, int buttonId) {
    // The centre is gathered in room coordinates inside the block and clicked after it, so the
    // game is no longer entered while the click is processed. With no such button nothing is
    // clicked and the result is false.
    double cx = 0, cy = 0;
    bool found = false;
    {
        InGame g;
        for ([[maybe_unused]] CInstance* b : kit::with(obj::obj_controlButton))
            if (kit::self[var::buttonID] == Value(buttonId)) {
                cx = Num(kit::self[var::x]) + Num(kit::self[var::width]) / 2;
                cy = Num(kit::self[var::y]) + Num(kit::self[var::height]) / 2;
                found = true;
                break;
            }
    }
    if (!found) return false;
    // This is the inverse of Measure, rounded to the nearest pixel. With sx = 1.5 and ox = -20,
    // room x 130 becomes window x (130 + 20) / 1.5 = 100.
    drassel::MouseClick(static_cast<int>(std::lround((cx - m.ox) / m.sx)),
                        static_cast<int>(std::lround((cy - m.oy) / m.sy)));
    return true;
}

// An undefined value means that no button with this ID exists, which differs from a button with an
// empty text. The tests use that to see buttons come and go.
Value ButtonText(int buttonId) {
    InGame g;
    for ([[maybe_unused]] CInstance* b : kit::with(obj::obj_controlButton))
        if (kit::self[var::buttonID] == Value(buttonId)) return kit::self[var::text].get();
    return Value();
}

// Makes the setup instance visible with its Edit Controls box, and a view
// that shows the whole panel; clicks the box.
Mapping OpenScreen() {
    {
        // The main menu, up after the boot, slides view 0 to its own place
        // each step; the screen is measured against a view that holds still.
        // The carousel and the info bar beside it read the main menu: they go too.
        InGame g(Cs());
        // Each loop destroys the instance it has made current, as in CreateSetup. The control
        // setup instance is the entered one here and is not among those removed.
        for ([[maybe_unused]] CInstance* m : kit::with(obj::obj_mainmenu)) bi::instance_destroy();
        for ([[maybe_unused]] CInstance* c : kit::with(obj::obj_cartMenu)) bi::instance_destroy();
        for ([[maybe_unused]] CInstance* b : kit::with(obj::obj_infobar)) bi::instance_destroy();
    }
    drassel::Frames(1);
    {
        InGame g(Cs());
        kit::self[var::visible] = 1;
        kit::self[var::showEditButton] = 1;
        // The view starts 20 units left of and above the room's origin, so the origin lies inside
        // the picture and not on its edge.
        kit::self[var::view_xview][0] = -20;
        kit::self[var::view_yview][0] = -20;
        kit::self[var::view_wview][0] = 900;
        kit::self[var::view_hview][0] = 500;
    }
    // Measured only after the view is set. The returned mapping serves all later clicks of a test
    // and holds as long as nothing changes view 0.
    const Mapping m = Measure();
    // The click point is an offset from the box's own corner, read from the instance, so the box
    // may move without breaking the tests.
    const double ex = Num(Of(var::editX)) + 200, ey = Num(Of(var::editY)) + 18;
    drassel::MouseClick(static_cast<int>(std::lround((ex - m.ox) / m.sx)),
                        static_cast<int>(std::lround((ey - m.oy) / m.sy)));
    return m;
}

}  // namespace

// ---- tests ----

TEST(ControlSetup, FirstRunWithNothingConnectedGivesDefaultsAndWritesOnlyTheCensus) {
    // No pad is attached before the boot, so every device count has to come out as 0 and only the
    // keyboard can be handed out.
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    ASSERT_NE(CreateSetup(), nullptr);
    EXPECT_EQ(drassel::LastError(), "");
    // Player 0 gets the keyboard, the others nothing; keys default, joypad codes unset.
    const int defaults[26] = {87, 83, 65, 68, 32, 74, 75, 72, 16, 186, 76, 69, 81,
                              27, 0,  0,  0,  0,  38, 40, 37, 39, 0,  0,   0,  0};
    // Control types used throughout these tests: 0 is none, 1 a gamepad, 2 a DirectInput joypad
    // and 3 the keyboard.
    EXPECT_EQ(Num(Of(var::playerControlType, 0)), 3);
    for (int p = 1; p < 4; ++p) EXPECT_EQ(Num(Of(var::playerControlType, p)), 0) << p;
    for (int p = 0; p < 4; ++p)
        for (int a = 0; a < 26; ++a) {
            // The array index is the action and the entry a key code: action 4 has 32, Space. The
            // actions with 0 have no default key and show as Not Set, while an unset joypad code
            // is -1 because 0 is a real binding there.
            EXPECT_EQ(Num(Of(var::kkey, p, a)), defaults[a]) << p << "," << a;
            EXPECT_EQ(Num(Of(var::jkey, p, a)), -1) << p << "," << a;
        }
    EXPECT_EQ(Of(var::ctrltxt, 9), Value("Grab"));
    EXPECT_EQ(Of(var::controlType, 2), Value("Gamepad (DirectInput)"));
    EXPECT_EQ(Num(Of(var::realGP)), 0);
    EXPECT_EQ(Num(Of(var::realJP)), 0);

    // The census only: "General" and "Controller Names", CR LF lines.
    const std::string text = drassel::ReadSaveFile("controls.ini");
    EXPECT_TRUE(CrLfLines(text)) << text;
    const std::vector<Section> file = Sections(text);
    // Exactly two sections: a first start must not write player sections, or a later start would
    // take the defaults for stored settings.
    ASSERT_EQ(file.size(), 2u) << text;
    EXPECT_EQ(Key(file, "General", "Total Gamepads"), "0.000000");
    EXPECT_EQ(Key(file, "General", "Total Joypads"), "0.000000");
    std::set<std::string> names;
    // Keys are gathered in a set, so their order in the file does not matter here.
    for (const auto& [k, v] : Find(file, "Controller Names")->keys) names.insert(k);
    EXPECT_EQ(names, (std::set<std::string>{"Gamepad 0", "Joypad 0", "Gamepad 1", "Joypad 1", "Gamepad 2",
                                            "Joypad 2", "Gamepad 3", "Joypad 3"}));

    // Steps sample but write nothing; a save writes the four player sections.
    drassel::Frames(5);
    // The whole text is compared, so any write during the five steps that changed a byte would
    // show.
    EXPECT_EQ(drassel::ReadSaveFile("controls.ini"), text);
    {
        InGame g;
        game::save_controls();
    }
    const std::string saved = drassel::ReadSaveFile("controls.ini");
    EXPECT_TRUE(CrLfLines(saved));
    const std::vector<Section> after = Sections(saved);
    for (int p = 0; p < 4; ++p) {
        const Section* s = Find(after, "Player " + std::to_string(p));
        ASSERT_NE(s, nullptr) << p;
        std::set<std::string> keys;
        for (const auto& [k, v] : s->keys) keys.insert(k);
        // Three device keys plus 26 keys and 26 buttons make 3 + 52 = 55 entries for each player.
        std::set<std::string> expected = {"controltype", "gamepad", "joypad"};
        for (int a = 0; a < 26; ++a) {
            expected.insert("Key " + std::to_string(a));
            expected.insert("Button " + std::to_string(a));
        }
        // The count is checked next to the set because a key written twice would vanish in the set
        // but still make the list 56 long.
        EXPECT_EQ(s->keys.size(), 55u);
        EXPECT_EQ(keys, expected);
    }
    EXPECT_EQ(Find(after, "Player 4"), nullptr);
    EXPECT_EQ(Key(after, "Player 0", "controltype"), "3.000000");
    EXPECT_EQ(Key(after, "Player 0", "Key 4"), "32.000000");
    EXPECT_EQ(Key(after, "Player 0", "Key 14"), "0.000000");
    EXPECT_EQ(Key(after, "Player 0", "Button 0"), "-1.000000");
    EXPECT_EQ(Key(after, "Player 2", "Key 9"), "186.000000");
    EXPECT_EQ(Key(after, "General", "Total Gamepads"), "0.000000") << "the census stays";
}

TEST(ControlSetup, MissingEmptyTruncatedOrDamagedFilesGiveTheDefaults) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    struct Case {
        const char* what;
        std::string bytes;
        bool write;
    };
    // The noise case gives its length explicitly, since its first byte is NUL and would otherwise
    // end the string at once. The last case combines a negative total, a huge one, a control type
    // that is no number and pad numbers with no device behind them.
    const std::vector<Case> cases = {
        {"missing", "", false},
        {"empty", "", true},
        {"truncated", "[Player 0]\r\ncontroltype=\"3.0", true},
        {"cut inside a section name", "[Player 1\r\nKey 0=\"5", true},
        {"binary noise", std::string("\x00\xff[\x01\"=\r\n\x80\x81", 11) + std::string(300, '\xfe'), true},
        {"bad numbers and totals",
         "[General]\r\nTotal Gamepads=\"-7\"\r\nTotal Joypads=\"1e300\"\r\n[Player 0]\r\ncontroltype=\"abc\"\r\n"
         "gamepad=\"-3\"\r\n[Player 1]\r\ncontroltype=\"2\"\r\njoypad=\"99\"\r\n",
         true},
    };
    for (const Case& c : cases) {
        // Removing the file first makes the missing case truly missing: the boot and each earlier
        // case leave a controls.ini behind.
        std::remove((drassel::SaveArea() + "controls.ini").c_str());
        if (c.write) WriteSaveFile("controls.ini", c.bytes);
        // Cleared for each case so that an error found below belongs to this file and not to the
        // one before.
        drassel::ClearLog();
        ASSERT_NE(CreateSetup(), nullptr) << c.what;
        EXPECT_EQ(drassel::LastError(), "") << c.what;
        // Whatever the file held, player 0 is back on the keyboard. Player 1's stored type 2 falls
        // to 0 because no joypad is connected.
        EXPECT_EQ(Num(Of(var::playerControlType, 0)), 3) << c.what;
        for (int p = 1; p < 4; ++p) EXPECT_EQ(Num(Of(var::playerControlType, p)), 0) << c.what << " " << p;
        EXPECT_EQ(Num(Of(var::kkey, 0, 4)), 32) << c.what;
        EXPECT_EQ(Num(Of(var::kkey, 3, 9)), 186) << c.what;
        EXPECT_EQ(Num(Of(var::jkey, 1, 0)), -1) << c.what;
        // Loading without an error is not enough: the steps that follow use the loaded tables and
        // must keep running too.
        drassel::Frames(2);
        EXPECT_TRUE(drassel::Running()) << c.what;
    }
}

TEST(ControlSetup, StoredKeysAreAllOrNothingAndStoredPadsAreFoundAgainByName) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    // The pad must be attached and noticed before CreateSetup, which looks at the devices as they
    // are at that moment.
    Controller pad("Drassel Test Pad");
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    drassel::Frames(2);
    std::string description;
    {
        InGame g;
        // The name is taken from the game and not from the constructor's text, because the stored
        // name has to equal what the game itself reports for the slot.
        description = bi::gamepad_get_description(0).text();
    }
    // Player 1 stored on slot 2 under the name of the pad now in slot 0;
    // player 2 on a pad that is gone; player 3 has one stored key.
    WriteSaveFile("controls.ini", "[General]\r\nTotal Gamepads=\"3.000000\"\r\n"
                                  "[Controller Names]\r\nGamepad 2=\"" + description + "\"\r\nGamepad 1=\"Gone Pad\"\r\n"
                                  "[Player 0]\r\ncontroltype=\"3.000000\"\r\n"
                                  "[Player 1]\r\ncontroltype=\"1.000000\"\r\ngamepad=\"2.000000\"\r\n"
                                  "[Player 2]\r\ncontroltype=\"1.000000\"\r\ngamepad=\"1.000000\"\r\n"
                                  "[Player 3]\r\nKey 5=\"70.000000\"\r\n");
    ASSERT_NE(CreateSetup(), nullptr);
    EXPECT_EQ(Num(Of(var::realGP)), 1);
    EXPECT_EQ(Num(Of(var::playerControlType, 1)), 1);
    // The file says slot 2, but the name stored for slot 2 is now reported by slot 0, so the name
    // decides and not the number.
    EXPECT_EQ(Num(Of(var::playerGP, 1)), 0) << "found again in slot 0";
    EXPECT_EQ(Num(Of(var::playerControlType, 2)), 0) << "a pad found nowhere";
    EXPECT_EQ(Num(Of(var::playerControlType, 0)), 3) << "a stored keyboard player keeps it";
    EXPECT_EQ(Num(Of(var::kkey, 3, 5)), 70);
    // Defaults fill a player's keys only when none is stored. Player 3 has key 5, so action 4
    // stays at -1, while player 2 has no stored key and gets 32 for the same action.
    EXPECT_EQ(Num(Of(var::kkey, 3, 4)), -1) << "one stored key: no defaults";
    EXPECT_EQ(Num(Of(var::kkey, 2, 4)), 32);
    const std::vector<Section> file = Sections(drassel::ReadSaveFile("controls.ini"));
    // The start rewrites the census with what is connected now, so the stored total of 3 becomes
    // 1, while the player sections are left as they were.
    EXPECT_EQ(Key(file, "General", "Total Gamepads"), "1.000000");
    EXPECT_EQ(Key(file, "Controller Names", "Gamepad 0"), description);
    EXPECT_EQ(Key(file, "Player 1", "gamepad"), "2.000000") << "the assignment waits for the next save";
}

TEST(ControlSetup, KeyNamesTable) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    ASSERT_NE(CreateSetup(), nullptr);
    InGame g(Cs());
    const Value list = kit::self[var::keylist];
    // The list is indexed by key code, with one entry for each code from 0 to 299.
    EXPECT_EQ(bi::ds_list_size(list), Value(300));
    const std::map<int, std::string> named = {
        {0, "Not Set"},   {8, "Backspace"},  {12, "Num 5(No Num Lock)"}, {13, "Enter"},    {16, "Shift"},
        {27, "Escape"},   {32, "Space"},     {37, "Left Arrow"},         {40, "Down Arrow"}, {44, "Printscrn"},
        {48, "0"},        {57, "9"},         {65, "A"},                  {90, "Z"},          {91, "Windows"},
        {93, "Menu Key"}, {96, "Numpad 0"},  {105, "Numpad 9"},          {106, "Multiply"},  {111, "Divide"},
        {112, "F1"},      {123, "F12"},      {144, "Num Lock"},          {145, "Scroll Lock"}, {160, "Left Shift"},
        {165, "Right Alt"}, {186, "; :"},    {187, "= +"},               {188, ", <"},       {189, "- _"},
        {190, ". >"},     {191, "/ ?"},      {192, "` ~"},               {219, "[ {"},       {220, "\\ |"},
        {221, "] }"},     {222, "'"}};
    for (const auto& [code, name] : named) EXPECT_EQ(bi::ds_list_find_value(list, code), Value(name)) << code;
    // Codes without a name hold the number 0 and not a text, so counting the numbers also catches
    // a name that the table above does not list.
    int numbers = 0;
    for (int code = 0; code < 300; ++code) {
        const Value v = bi::ds_list_find_value(list, code);
        if (v.is_number()) {
            EXPECT_EQ(v, Value(0)) << code;
            ++numbers;
        }
    }
    // 300 entries less 107 names leaves 193 numbers. Code 92 is one of them, although its
    // neighbours 91 and 93 have names.
    EXPECT_EQ(numbers, 300 - 107) << "107 named codes";
    EXPECT_TRUE(bi::ds_list_find_value(list, 92).is_number());
    EXPECT_TRUE(bi::ds_list_find_value(list, -1).is_undefined());
    // 0.5 builds (the test is strictly above 0.5); 1 frees.
    game::cs_get_key_names(0.5);
    // The build call put a new list into keylist, so its handle is read again. It must be kept
    // here, because the next call frees the list and the test then asks whether it still exists.
    const Value second = kit::self[var::keylist];
    EXPECT_EQ(bi::ds_list_find_value(second, 65), Value("A"));
    game::cs_get_key_names(1);
    EXPECT_FALSE(truthy(bi::ds_exists(second, 2)));
}

TEST(ControlSetup, JoypadBindingCodesNameAndAnalogGroupsTable) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    ASSERT_NE(CreateSetup(), nullptr);
    InGame g(Cs());
    // A hat code is 10 * hat + direction, with 0 or 8 up, 2 right, 4 down and 6 left: 36 is hat 3
    // left. An axis code is 100 + 10 * axis, plus 1 for the positive side: 131 is axis 3 +. A
    // button code is 200 + button. Other codes have an empty name, except -1.
    const std::vector<std::pair<double, std::string>> names = {
        {-1, "Not Set"},    {0, "Hat 0 Up"},    {8, "Hat 0 Up"},    {2, "Hat 0 Right"}, {24, "Hat 2 Down"},
        {36, "Hat 3 Left"}, {3, ""},            {7, ""},            {100, "Axis 0 -"},  {101, "Axis 0 +"},
        {120, "Axis 2 -"},  {131, "Axis 3 +"},  {150, "Axis 5 -"},  {105, ""},          {200, "Button 0"},
        {207, "Button 7"},  {211, "Button 11"}, {-5, ""}};
    for (const auto& [code, name] : names) {
        // The cell of player 1, action 7 is just a place to put the code: cs_joy_check takes a
        // player and an action and reads the code from the table.
        Set(var::jkey, 1, 7, code);
        // Mode 1 gives the name of the binding, mode 0 whether it is held, and mode 2 answers 0.
        EXPECT_EQ(game::cs_joy_check(1, 7, 1), Value(name)) << code;
        EXPECT_EQ(game::cs_joy_check(1, 7, 2), Value(0)) << "any other mode";
    }
    Set(var::jkey, 1, 7, 3);
    EXPECT_EQ(game::cs_joy_check(1, 7, 0), Value(0)) << "a code of no form is never held";
    Set(var::jkey, 1, 7, -1);
    EXPECT_EQ(game::cs_joy_check(1, 7, 0), Value(0));

    struct Group {
        double c[4];
        int group;
        int analog;
    };
    // A group is analog when its first two codes lie on one axis and its last two on one axis,
    // whatever their signs. 110 and 111 are both axis 1, but 110 and 121 are axes 1 and 2 and
    // fail, as does a button, a hat or an unset code in any place.
    const std::vector<Group> groups = {
        {{110, 111, 100, 101}, 0, 1}, {{111, 110, 101, 100}, 0, 1}, {{110, 110, 101, 101}, 0, 1},
        {{110, 121, 100, 101}, 0, 0}, {{110, 111, 200, 101}, 0, 0}, {{110, 111, 0, 101}, 0, 0},
        {{110, 111, -1, 101}, 0, 0},  {{130, 131, 140, 141}, 1, 1}, {{130, 131, 140, 151}, 1, 0},
        {{110, 111, 100, 101}, 2, 0},
    };
    for (const Group& t : groups) {
        // Group 0 reads actions 0 to 3 and group 1 actions 11 to 14. Group 2 does not exist: it
        // answers 0 even though actions 0 to 3 hold a valid analog set.
        const int first = t.group == 1 ? 11 : 0;
        for (int i = 0; i < 4; ++i) Set(var::jkey, 2, first + i, t.c[i]);
        EXPECT_EQ(game::cs_is_analog(2, t.group), Value(t.analog))
            << t.c[0] << " " << t.c[1] << " " << t.c[2] << " " << t.c[3] << " group " << t.group;
    }
}

TEST(ControlSetup, APadFoundAtStartDrivesTheMenuAndAPadAttachedLaterIsFound) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    Controller first("Drassel Pad One");
    ASSERT_NE(first.joystick, nullptr) << SDL_GetError();
    // The frames let the game notice the pad before the control setup counts devices and hands
    // them to players.
    drassel::Frames(2);
    ASSERT_NE(CreateSetup(), nullptr);
    EXPECT_EQ(Num(Of(var::playerControlType, 0)), 1) << "the first connected pad";
    EXPECT_EQ(Num(Of(var::playerGP, 0)), 0);
    EXPECT_EQ(Num(Of(var::realGP)), 1);
    EXPECT_EQ(Key(Sections(drassel::ReadSaveFile("controls.ini")), "General", "Total Gamepads"), "1.000000");

    // The setup instance only serves as a holder for the menu inputs. The info bar is needed
    // because sampling the menu also sets its promptType.
    CInstance* menu = nullptr;
    CInstance* bar = nullptr;
    {
        InGame g;
        menu = drassel::FindInstance(obj::obj_setup);
        const Value barId = bi::instance_create(0, 0, obj::obj_infobar);
        // Looping over the single new id turns it into a pointer. It stays null if the creation
        // failed.
        for (CInstance* b : kit::with(barId)) bar = b;
    }
    ASSERT_NE(bar, nullptr);

    // D-pad down: the controls table's pressed and held entries, then the menu.
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    drassel::Frames(1);
    EXPECT_EQ(Num(Controls(0, 1)), 1);
    EXPECT_EQ(Num(Controls(0, 26 + 1)), 1);
    kit::Inst barInst(bar);
    // A value other than 0 is planted first, so that the 0 found after sampling must have been
    // written by the call.
    barInst[var::promptType] = 2;
    MenuKeys k = SampleMenu(menu, 0);
    EXPECT_EQ(k.kdown, 1);
    EXPECT_EQ(k.kup, 0);
    EXPECT_EQ(Num(kit::Inst(bar)[var::promptType]), 0) << "gamepad glyphs";
    drassel::Frames(1);
    // The button is still down here. The pressed entry falls back to 0 on the second step while
    // the held entry stays 1.
    EXPECT_EQ(Num(Controls(0, 1)), 0) << "pressed only on the first step";
    EXPECT_EQ(Num(Controls(0, 27)), 1);
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);

    // A (Jump and Accept), then a left-stick flick up.
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    drassel::Frames(1);
    // One pad button feeds two actions, so both entries rise in the same step.
    EXPECT_EQ(Num(Controls(0, 4)), 1);
    EXPECT_EQ(Num(Controls(0, 11)), 1);
    EXPECT_EQ(SampleMenu(menu, 0).accept, 1);
    first.Button(SDL_CONTROLLER_BUTTON_A, false);
    drassel::Frames(1);
    // The menu is sampled once with the stick at rest before the flick, so the stick is seen
    // moving from rest to up.
    SampleMenu(menu, 0);
    // SDL's vertical stick axis is negative upwards.
    first.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    drassel::Frames(1);
    k = SampleMenu(menu, 0);
    EXPECT_EQ(k.kup, 1) << "a flick up";
    EXPECT_EQ(k.kright, 0);
    drassel::Frames(1);
    EXPECT_EQ(SampleMenu(menu, 0).kup, 0) << "held: one flick only";
    first.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);

    // A second pad attached while running sits in slot 1: menu index 1 reads it.
    Controller second("Drassel Pad Two");
    ASSERT_NE(second.joystick, nullptr) << SDL_GetError();
    // The control setup is not made again after the second pad arrives. The slot is read directly
    // by its index.
    drassel::Frames(2);
    {
        InGame g;
        EXPECT_TRUE(truthy(bi::gamepad_is_connected(1)));
    }
    SampleMenu(menu, 1);
    second.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    second.Button(SDL_CONTROLLER_BUTTON_X, true);
    drassel::Frames(1);
    k = SampleMenu(menu, 1);
    EXPECT_EQ(k.kright, 1);
    EXPECT_EQ(k.copy, 1);
    EXPECT_EQ(k.kleft, 0);
    {
        InGame g;
        // The second pad's X is still held at this point, so a 0 shows that slot 1 is not looked
        // at.
        EXPECT_EQ(game::gp_any(), Value(0)) << "only slot 0 is asked";
        first.Button(SDL_CONTROLLER_BUTTON_Y, true);
        drassel::Frames(1);
        EXPECT_EQ(game::gp_any(), Value(1));
        first.Button(SDL_CONTROLLER_BUTTON_Y, false);
    }
    second.Button(SDL_CONTROLLER_BUTTON_X, false);

    // The setup screen's xInput section recounts the pads.
    {
        InGame g(Cs());
        // The recount belongs to the open setup screen, so the screen is switched on by its flags.
        // realGP was 1 when the instance was made.
        kit::self[var::showControlSetup] = 1;
        kit::self[var::visible] = 1;
    }
    drassel::Frames(1);
    EXPECT_EQ(Num(Of(var::realGP)), 2);
}

TEST(ControlSetup, MenuInputFromTheKeyboardAndForKeyboardPlayers) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    ASSERT_NE(CreateSetup(), nullptr);
    CInstance* menu = drassel::FindInstance(obj::obj_setup);
    ASSERT_NE(menu, nullptr);
    struct Case {
        // The member pointer names the one MenuKeys field that this key must raise, so a single
        // loop checks all of them. Return and Escape share kstart.
        SDL_Scancode key;
        double MenuKeys::*input;
    };
    const std::vector<Case> cases = {
        {SDL_SCANCODE_W, &MenuKeys::kup},      {SDL_SCANCODE_S, &MenuKeys::kdown},
        {SDL_SCANCODE_A, &MenuKeys::kleft},    {SDL_SCANCODE_D, &MenuKeys::kright},
        {SDL_SCANCODE_E, &MenuKeys::accept},   {SDL_SCANCODE_Q, &MenuKeys::decline},
        {SDL_SCANCODE_R, &MenuKeys::copy},     {SDL_SCANCODE_F, &MenuKeys::face},
        {SDL_SCANCODE_RETURN, &MenuKeys::kstart}, {SDL_SCANCODE_ESCAPE, &MenuKeys::kstart},
    };
    for (const Case& c : cases) {
        drassel::KeyDown(c.key);
        drassel::Frames(1);
        const MenuKeys keyboard = SampleMenu(menu, 4);
        EXPECT_EQ(keyboard.*c.input, 1) << SDL_GetScancodeName(c.key);
        // Player 0 is the keyboard player, yet asking by its player index gives 0. A caller that
        // wants the keyboard must pass 4.
        const MenuKeys player = SampleMenu(menu, 0);
        EXPECT_EQ(player.*c.input, 0) << "a keyboard player reads through index 4 only";
        // Each key is released and a frame run before the next, so only one key is down during a
        // sample.
        drassel::KeyUp(c.key);
        drassel::Frames(1);
    }
    // Without a control-setup instance the call returns 0 and writes nothing.
    {
        InGame g;
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
    }
    // The frame lets the game run on without the instance before the call is tried.
    drassel::Frames(1);
    InGame g(menu);
    EXPECT_EQ(game::get_menu_keys(4), Value(0));
}

TEST(ControlSetup, AnalogAnglesSnapAndSectors) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    InGame g;
    struct Case {
        double h, v, angle;
    };
    // Each case gives horizontal, vertical and expected angle, with up at 90 because negative v
    // means up. (0.8, -0.2) lies at about 14 degrees and snaps to 15. (-0.25, -0.25) is about 0.35
    // long but gives 0, since each part alone is within 0.3.
    const std::vector<Case> cases = {
        {0.6, -0.6, 45},  {0.8, -0.2, 15},  {-0.25, -0.25, 0}, {0, -1, 90},   {1, 0, 0},
        {-1, 0, 180},     {0, 1, 270},      {-0.6, -0.6, 135}, {-0.6, 0.6, 225}, {0.6, 0.6, 315},
        {0.2, 0.2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Num(game::input::AnalogAngle(c.h, c.v, 0.3)), c.angle) << c.h << "," << c.v;
    for (double a : {45.0, 135.0, 225.0, 315.0}) {
        // Neighbouring sectors share their diagonal, so 45 counts as both up and right, and each
        // diagonal must give a sum of 2.
        const int count = game::input::SectorUp(a) + game::input::SectorLeft(a) + game::input::SectorDown(a) +
                          game::input::SectorRight(a);
        EXPECT_EQ(count, 2) << a;
    }
    // Right lies across the wrap of the circle and has to accept both ends of the range.
    EXPECT_TRUE(game::input::SectorRight(360));
    EXPECT_TRUE(game::input::SectorRight(0));
}

TEST(ControlSetup, ComputerInputResetClearsEveryInput) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    InGame g;
    // Inputs are dirtied first, since a reset of values that were already 0 would prove nothing.
    kit::self[var::kJumpPress] = 1;
    kit::self[var::kJumpPressBuffer] = 4;
    kit::self[var::kRollR] = 1;
    kit::self[var::kAnalogLeftHPrev][2] = 0.5;
    game::cpu_get_keys(0);
    EXPECT_EQ(Num(kit::self[var::deadzone]), 0.25);
    EXPECT_EQ(Num(kit::self[var::edgezone]), 0.99);
    EXPECT_EQ(Num(kit::self[var::kJumpPress]), 0);
    EXPECT_EQ(Num(kit::self[var::kJumpPressBuffer]), 0);
    EXPECT_EQ(Num(kit::self[var::kStartHold]), 0);
    EXPECT_EQ(Num(kit::self[var::kRollR]), 0);
    // The two sticks do not reset alike: the left one's dead flag comes out as 1 and the right
    // one's as 0.
    EXPECT_EQ(Num(kit::self[var::kAnalogLeftDead]), 1);
    EXPECT_EQ(Num(kit::self[var::kAnalogRightDead]), 0);
    EXPECT_EQ(Num(kit::self[var::kAnalogLeftHPrev][0]), 0);
    EXPECT_EQ(Num(kit::self[var::kAnalogLeftHPrev][2]), 0.5) << "older history stays";
    // The press buffers: a window of 7 for Up, restarted by a new press.
    kit::self[var::kUpPress] = 1;
    std::vector<double> seen;
    for (int step = 0; step < 9; ++step) {
        // The buffer counts the steps since the press, beginning with 1 on the press itself. It
        // reaches 7 and is 0 from the eighth step on.
        game::input::UpdatePressBuffers();
        seen.push_back(Num(kit::self[var::kUpPressBuffer]));
        // The press lasts one step only. Left at 1 it would restart the window at each update.
        kit::self[var::kUpPress] = 0;
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 0, 0}));
}

TEST(ControlSetup, AJoypadIsReadThroughTheJoystickLibraryAndBoundOnTheSetupScreen) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    // Set before the pad is attached, so that its very first state already reaches the game.
    AllowBackgroundPads();
    const int pad = PadVirtual_Attach("Drassel Joypad", 4, 12, 1);
    ASSERT_GE(pad, 0);
    // Both axes must have their resting values before CreateSetup, which records each axis's rest
    // position as its default.
    PadVirtual_SetAxis(pad, 2, -32768);  // a trigger resting at its negative end
    PadVirtual_SetAxis(pad, 1, 16384);   // an axis resting off centre (0.5)
    drassel::Frames(1);
    // Player 0 was a DirectInput player of this joypad at the last run (the
    // boot's own control setup, which ran before the joypad came, rewrote
    // the file).
    WriteSaveFile("controls.ini",
                  "[Controller Names]\r\nJoypad 0=\"Drassel Joypad\"\r\n[Player 0]\r\ncontroltype=\"2.000000\"\r\n");
    ASSERT_NE(CreateSetup(), nullptr);
    EXPECT_EQ(Num(Of(var::realJP)), 1);
    EXPECT_EQ(Num(Of(var::playerControlType, 0)), 2) << "the stored joypad is still there";
    EXPECT_EQ(Num(Of(var::playerJP, 0)), 0);
    EXPECT_EQ(Of(var::JPname, 0), Value("Drassel Joypad"));
    // The recorded rest is a whole step and not the raw position: 0 stays 0, 0.5 becomes 1 and the
    // full negative end -1.
    EXPECT_EQ(Num(Of(var::jaxisdefault, 0, 0)), 0);
    EXPECT_EQ(Num(Of(var::jaxisdefault, 0, 1)), 1);
    EXPECT_EQ(Num(Of(var::jaxisdefault, 0, 2)), -1);
    const std::vector<Section> census = Sections(drassel::ReadSaveFile("controls.ini"));
    EXPECT_EQ(Key(census, "General", "Total Joypads"), "1.000000");
    EXPECT_EQ(Key(census, "Controller Names", "Joypad 0"), "Drassel Joypad");
    {
        InGame g(Cs());
        // The joy_ calls count joypads from 0 and the joystick_ calls from 1, so both lines speak
        // of the same pad. joystick_exists also answers 1 for 0.
        EXPECT_EQ(game::joy_name(0), Value("Drassel Joypad"));
        EXPECT_EQ(game::joystick_exists(1), Value(1));
        EXPECT_EQ(game::joystick_exists(2), Value(0));
        EXPECT_EQ(game::joystick_exists(0), Value(1));
        EXPECT_EQ(game::joystick_buttons(1), Value(12));
        EXPECT_EQ(game::joystick_has_pov(1), Value(1));
        // Takes one off the number and never goes below 0: 2.5 gives 1.5 and -3 gives 0.
        EXPECT_EQ(game::joy_zdid(2.5), Value(1.5));
        EXPECT_EQ(game::joy_zdid(-3), Value(0));
    }

    // The classic direction query: the keypad's digit keys by stick position.
    struct Direction {
        int16_t x, y;
        int key;
    };
    // Codes 97 to 105 are the keypad's 1 to 9 laid out as on the keypad: 101 is the centre, 104 up
    // and 97 down left. 13107 is just under 0.4 of the range and still counts as centre, while
    // 13435, about 0.41, counts as a push.
    const std::vector<Direction> directions = {
        {0, 0, 101},          {13435, -13435, 105}, {-32768, 32767, 97}, {32767, 0, 102},
        {0, -32768, 104},     {-32768, -32768, 103}, {13107, 0, 101},    {-13435, 13435, 97},
    };
    for (const Direction& d : directions) {
        PadVirtual_SetAxis(pad, 0, d.x);
        PadVirtual_SetAxis(pad, 1, d.y);
        InGame g(Cs());
        // Joypad state is refreshed by this call, so it follows each change of the virtual pad
        // before a query.
        game::joy_update();
        EXPECT_EQ(game::joystick_direction(1), Value(d.key)) << d.x << "," << d.y;
        EXPECT_EQ(game::joystick_xpos(1), game::joy_axis(0, 0));
        EXPECT_EQ(game::joystick_ypos(1), game::joy_axis(0, 1));
        EXPECT_EQ(game::joy_y(0), game::joy_axis(0, 1));
    }
    // Axes 0 and 1 return to the rest positions recorded at the start. Otherwise the capture below
    // would take them for moved axes.
    PadVirtual_SetAxis(pad, 0, 0);
    PadVirtual_SetAxis(pad, 1, 16384);

    // Capture: a hat wins over an axis, an axis over a button; diagonals pass.
    auto capture = [] {
        InGame g(Cs());
        game::joy_update();
        return Num(game::cs_joy_get(0));
    };
    EXPECT_EQ(capture(), -1) << "everything at rest";
    PadVirtual_SetButton(pad, 7, true);
    PadVirtual_SetButton(pad, 3, true);
    EXPECT_EQ(capture(), 203) << "the lower button";
    // Button 7 is still down as well, yet it is not reported in place of button 3: both were
    // already down at the capture before.
    EXPECT_EQ(capture(), -1) << "a held button counts once";
    PadVirtual_SetAxis(pad, 2, 0);
    // 0 is the middle of the range, but this axis rests at -1, so it has moved to its positive
    // side: 100 + 10 * 2 + 1 = 121.
    EXPECT_EQ(capture(), 121) << "the trigger's positive side";
    // Hat positions are given in hundredths of a degree, clockwise from up: 9000 is right, 4500 up
    // and right, and -1 centred.
    PadVirtual_SetHat(pad, 0, 9000);
    EXPECT_EQ(capture(), 2) << "hat 0 right";
    PadVirtual_SetHat(pad, 0, 4500);
    EXPECT_EQ(capture(), 121) << "a diagonal hat is passed over";
    PadVirtual_SetHat(pad, 0, -1);
    PadVirtual_SetAxis(pad, 2, -32768);
    PadVirtual_SetButton(pad, 7, false);
    PadVirtual_SetButton(pad, 3, false);
    // The result is not needed. The call lets the capture see all inputs released before the next
    // part begins.
    capture();

    // Held state of bindings: a diagonal holds both neighbours.
    {
        InGame g(Cs());
        PadVirtual_SetHat(pad, 0, 4500);
        game::joy_update();
        // The codes 0, 2 and 4 are up, right and down of hat 0, put on actions 0 to 2. With the
        // hat up and right, the first two are held and the third is not.
        Set(var::jkey, 0, 0, 0);
        Set(var::jkey, 0, 1, 2);
        Set(var::jkey, 0, 2, 4);
        EXPECT_EQ(game::cs_joy_check(0, 0, 0), Value(1));
        EXPECT_EQ(game::cs_joy_check(0, 1, 0), Value(1));
        EXPECT_EQ(game::cs_joy_check(0, 2, 0), Value(0));
        PadVirtual_SetHat(pad, 0, -1);
        game::joy_update();
    }

    // The controls table: a bound button held three steps gives 1, 0, 0, -1.
    Set(var::jkey, 0, 11, 205);
    std::vector<double> pressed, held;
    for (int step = 0; step < 5; ++step) {
        // The button is down for steps 0 to 2. The release shows as -1 in step 3, for that step
        // only, while the held entry drops to 0 at the same time.
        PadVirtual_SetButton(pad, 5, step < 3);
        drassel::Frames(1);
        pressed.push_back(Num(Controls(0, 11)));
        held.push_back(Num(Controls(0, 26 + 11)));
    }
    EXPECT_EQ(pressed, (std::vector<double>{1, 0, 0, -1, 0}));
    EXPECT_EQ(held, (std::vector<double>{1, 1, 1, 0, 0}));

    // The setup screen: open it, bind action 4 by clicking its button and
    // pressing button 9; a save with unbound actions shows the notice.
    const Mapping m = OpenScreen();
    EXPECT_EQ(Num(Of(var::showControlSetup)), 1);
    drassel::Frames(1);
    // On this screen a binding button's ID is 200 + action for a joypad player and 100 + action
    // for a keyboard player, so 204 is action 4.
    ASSERT_EQ(ButtonText(204), Value("Not Set"));
    ASSERT_TRUE(ClickButton(m, 204));
    EXPECT_EQ(Num(Of(var::press)), 4);
    EXPECT_EQ(ButtonText(204), Value("Press Key Now"));
    PadVirtual_SetButton(pad, 9, true);
    drassel::Frames(2);
    PadVirtual_SetButton(pad, 9, false);
    // Button 9 is stored as 200 + 9, and press returns to -1, the value for not waiting.
    EXPECT_EQ(Num(Of(var::jkey, 0, 4)), 209);
    EXPECT_EQ(Num(Of(var::press)), -1);
    EXPECT_EQ(ButtonText(204), Value("Button 9"));

    // Button 0 is the save button. Button 1 carries the notice and button 2 closes it.
    ASSERT_TRUE(ClickButton(m, 0));
    EXPECT_EQ(Num(Of(var::showControlSetup)), 1) << "unbound actions keep the screen open";
    EXPECT_EQ(ButtonText(1), Value("Please assign ALL controls#for this joypad"));
    EXPECT_EQ(Num(Of(var::mouselock)), 1);
    const Value before = ButtonText(205);
    // The button is still there and the click lands on it, so ClickButton gives true. That it has
    // no effect is seen from press and the unchanged text.
    ASSERT_TRUE(ClickButton(m, 205));
    EXPECT_EQ(Num(Of(var::press)), -1) << "the notice holds the mouse";
    EXPECT_EQ(ButtonText(205), before);
    ASSERT_TRUE(ClickButton(m, 2));
    EXPECT_TRUE(ButtonText(1).is_undefined());
    EXPECT_EQ(Num(Of(var::mouselock)), 0);

    // Every action bound: the save writes the file and closes the screen.
    for (int a = 0; a < 26; ++a)
        if (Num(Of(var::jkey, 0, a)) == -1) Set(var::jkey, 0, a, 200 + (a % 12));
    // The loop above filled only the cells still at -1 with codes 200 to 211, the pad's twelve
    // buttons, with repeats. The save accepts one button on several actions and asks only that
    // none is unset.
    ASSERT_TRUE(ClickButton(m, 0));
    EXPECT_EQ(Num(Of(var::showControlSetup)), 0);
    {
        InGame g;
        EXPECT_EQ(Num(kit::global[var::inputsActive]), 1);
        EXPECT_FALSE(truthy(bi::instance_exists(obj::obj_controlButton)));
    }
    const std::vector<Section> saved = Sections(drassel::ReadSaveFile("controls.ini"));
    EXPECT_EQ(Key(saved, "Player 0", "controltype"), "2.000000");
    // Actions 4 and 11 still have the codes bound earlier, because the filling passed over them.
    EXPECT_EQ(Key(saved, "Player 0", "Button 4"), "209.000000");
    EXPECT_EQ(Key(saved, "Player 0", "Button 11"), "205.000000");
    EXPECT_EQ(Key(saved, "Controller Names", "Joypad 0"), "Drassel Joypad");
    PadVirtual_Detach(pad);
}

TEST(ControlSetup, TheKeyboardSectionBindsOneKeyAndEveryKeyInTurn) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    ASSERT_NE(CreateSetup(), nullptr);
    ASSERT_EQ(Num(Of(var::playerControlType, 0)), 3);
    const Mapping m = OpenScreen();
    drassel::Frames(1);
    {
        InGame g;
        // Game input is switched off while the screen is open, so keys pressed for a binding do
        // not act elsewhere. Saving the joypad setup above turned it back to 1.
        EXPECT_EQ(Num(kit::global[var::inputsActive]), 0);
    }
    EXPECT_EQ(ButtonText(104), Value("Space"));
    EXPECT_EQ(ButtonText(114), Value("Not Set"));
    EXPECT_EQ(ButtonText(109), Value("; :"));
    // Button 26 starts binding all keys and 29 brings back the defaults. Joypad rows such as 200
    // are absent because the player is on the keyboard.
    EXPECT_FALSE(ButtonText(26).is_undefined());
    EXPECT_FALSE(ButtonText(29).is_undefined());
    EXPECT_TRUE(ButtonText(200).is_undefined());

    // One binding: click, press F.
    ASSERT_TRUE(ClickButton(m, 105));
    EXPECT_EQ(ButtonText(105), Value("Press Key Now"));
    drassel::KeyTap(SDL_SCANCODE_F);
    EXPECT_EQ(Num(Of(var::kkey, 0, 5)), 70);
    EXPECT_EQ(ButtonText(105), Value("F"));
    EXPECT_EQ(Num(Of(var::press)), -1);

    // A tap, down and up within one step, binds its key too.
    ASSERT_TRUE(ClickButton(m, 104));
    drassel::KeyDown(SDL_SCANCODE_G);
    drassel::KeyUp(SDL_SCANCODE_G);
    drassel::Frames(1);
    EXPECT_EQ(Num(Of(var::kkey, 0, 4)), 71);
    EXPECT_EQ(ButtonText(104), Value("G"));
    EXPECT_EQ(Num(Of(var::press)), -1);

    // Default keys bring J back.
    ASSERT_TRUE(ClickButton(m, 29));
    // Action 5 was F, code 70, and gets its default 74 again. Its button shows the new name at
    // once.
    EXPECT_EQ(Num(Of(var::kkey, 0, 5)), 74);
    EXPECT_EQ(ButtonText(105), Value("J"));

    // Bind-all: the prompt names each action; 26 keys bind 0 to 25 in turn.
    ASSERT_TRUE(ClickButton(m, 26));
    EXPECT_EQ(Num(Of(var::wizard)), 1);
    EXPECT_EQ(ButtonText(27), Value("Please Press#Up#Button Now"));
    // The letters are in alphabetical order, so action a must end with key code 65 + a. This shows
    // a skipped or doubled step right away.
    const SDL_Scancode letters[26] = {
        SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D, SDL_SCANCODE_E, SDL_SCANCODE_F,
        SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_I, SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L,
        SDL_SCANCODE_M, SDL_SCANCODE_N, SDL_SCANCODE_O, SDL_SCANCODE_P, SDL_SCANCODE_Q, SDL_SCANCODE_R,
        SDL_SCANCODE_S, SDL_SCANCODE_T, SDL_SCANCODE_U, SDL_SCANCODE_V, SDL_SCANCODE_W, SDL_SCANCODE_X,
        SDL_SCANCODE_Y, SDL_SCANCODE_Z};
    for (int a = 0; a < 26; ++a) {
        if (a == 1) {
            // One key has been taken by now, so the prompt must have moved on to action 1.
            EXPECT_EQ(ButtonText(27), Value("Please Press#Down#Button Now"));
        }
        drassel::KeyTap(letters[a]);
    }
    drassel::Frames(1);
    for (int a = 0; a < 26; ++a) EXPECT_EQ(Num(Of(var::kkey, 0, a)), 65 + a) << a;
    EXPECT_EQ(Num(Of(var::wizard)), 0);
    EXPECT_EQ(Num(Of(var::press)), -1);
    EXPECT_EQ(Num(Of(var::mouselock)), 0);
    // Buttons 27 and 28 belong to the bind-all run and go away when the last key is in.
    EXPECT_TRUE(ButtonText(27).is_undefined());
    EXPECT_TRUE(ButtonText(28).is_undefined());
    EXPECT_EQ(ButtonText(125), Value("Z"));

    // Control type to none: the player's row of the controls table clears
    // and the section's buttons go.
    ASSERT_TRUE(ClickButton(m, 21));
    EXPECT_EQ(Num(Of(var::playerControlType, 0)), 0);
    // The type changes with the click, but the section's buttons are looked at one frame later.
    drassel::Frames(1);
    EXPECT_TRUE(ButtonText(100).is_undefined());
    EXPECT_TRUE(ButtonText(26).is_undefined());
    ASSERT_TRUE(ClickButton(m, 20));
    EXPECT_EQ(Num(Of(var::playerControlType, 0)), 3);
    drassel::Frames(1);

    // Save: the file holds the new keys.
    ASSERT_TRUE(ClickButton(m, 0));
    const std::vector<Section> saved = Sections(drassel::ReadSaveFile("controls.ini"));
    EXPECT_EQ(Key(saved, "Player 0", "Key 0"), "65.000000");
    EXPECT_EQ(Key(saved, "Player 0", "Key 25"), "90.000000");
    EXPECT_EQ(Key(saved, "Player 0", "controltype"), "3.000000");
    // Binding and saving changed player 0 only: player 1 still has the default Space on action 4.
    EXPECT_EQ(Key(saved, "Player 1", "Key 4"), "32.000000");
    // The options page keeps naming keys through a live list.
    InGame g(Cs());
    EXPECT_EQ(bi::ds_list_find_value(kit::self[var::keylist], 65), Value("A"));
}

TEST(ControlSetup, WithoutTheJoystickLibraryEveryJoypadQueryAnswersMinusOne) {
    const drassel::BootOptions options = WithoutJoystickLibrary();
    // An empty folder means that the temporary directory could not be made. The boot would then
    // not test a missing library.
    ASSERT_FALSE(options.programFolder.empty());
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ASSERT_NE(CreateSetup(), nullptr);
    EXPECT_TRUE(drassel::Running());
    EXPECT_NE(drassel::Log().find("Error defining an external function."), std::string::npos);
    // The failed count is kept as -1 and also written to the census, so code that reads the total
    // must cope with a negative number.
    EXPECT_EQ(Num(Of(var::realJP)), -1);
    EXPECT_EQ(Num(Of(var::playerControlType, 0)), 3);
    const std::vector<Section> census = Sections(drassel::ReadSaveFile("controls.ini"));
    EXPECT_EQ(Key(census, "General", "Total Joypads"), "-1.000000");
    EXPECT_EQ(Key(census, "Controller Names", "Joypad 0"), "");
    InGame g(Cs());
    EXPECT_EQ(game::joy_name(0), Value(-1));
    EXPECT_EQ(game::joy_count(), Value(-1));
    EXPECT_EQ(game::joystick_exists(0), Value(0));
    EXPECT_EQ(game::joystick_exists(1), Value(0));
    EXPECT_EQ(game::joystick_has_pov(1), Value(0));
    EXPECT_EQ(game::joystick_xpos(1), Value(-1));
    EXPECT_EQ(game::joystick_name(1), Value(-1));
    // With every axis query answering -1 the stick looks pushed fully left and up. That is keypad
    // 7, code 103, the same as for (-32768, -32768) in the joypad test.
    EXPECT_EQ(game::joystick_direction(1), Value(103));
    EXPECT_EQ(game::cs_joy_get(0), Value(-1));
    // A later start reads the stored -1 total without harm.
    drassel::ClearLog();
    // The file now holds a joypad total of -1, written by the first start, and this start has to
    // read it back.
    ASSERT_NE(CreateSetup(), nullptr);
    EXPECT_EQ(Num(Of(var::playerControlType, 0)), 3);
}

TEST(ControlSetup, ShiftingControllersTable) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    ASSERT_NE(CreateSetup(), nullptr);
    // No pad is connected: every current gamepad name is the empty text.
    struct Player {
        int type, pad;
    };
    struct Case {
        const char* what;
        std::vector<Player> before;  // players 0 to 3
        std::string savedName0;      // GPname[0]; GPname[1..3] stay ""
        int realGP;
        int player, pad, type;       // the call
        std::vector<Player> after;
    };
    // Player 0 takes pad 0 and later players of the same type on that pad must give way. In these
    // rows they land on slot realGP - 1: with three pads, players 1 and 2 both go from 0 to 2.
    // With one pad, or a saved name found nowhere, the type drops to 0. After a lost name the walk
    // ends, so player 2 stays on pad 0.
    const std::vector<Case> cases = {
        {"a later player moves up", {{1, 5}, {1, 0}, {0, 0}, {3, 0}}, "", 2, 0, 0, 1,
         {{1, 0}, {1, 1}, {0, 0}, {3, 0}}},
        {"no pad above: the device is lost", {{1, 5}, {1, 0}, {0, 0}, {3, 0}}, "", 1, 0, 0, 1,
         {{1, 0}, {0, 0}, {0, 0}, {3, 0}}},
        {"only the conflicting later player", {{1, 5}, {1, 1}, {1, 0}, {0, 0}}, "", 3, 0, 0, 1,
         {{1, 0}, {1, 1}, {1, 2}, {0, 0}}},
        {"another type on the pad is not touched", {{1, 5}, {3, 0}, {2, 0}, {0, 0}}, "", 3, 0, 0, 1,
         {{1, 0}, {3, 0}, {2, 0}, {0, 0}}},
        {"three equal names", {{1, 0}, {1, 0}, {1, 0}, {0, 0}}, "", 3, 0, 0, 1,
         {{1, 0}, {1, 2}, {1, 2}, {0, 0}}},
        {"a lost device stops the walk", {{1, 5}, {1, 0}, {1, 0}, {0, 0}}, "Gone", 3, 0, 0, 1,
         {{1, 0}, {0, 0}, {1, 0}, {0, 0}}},
        {"another type value changes nothing", {{1, 5}, {1, 0}, {0, 0}, {0, 0}}, "", 3, 0, 0, 3,
         {{1, 5}, {1, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        InGame g(Cs());
        // Types, pads, names and the pad count are all set again for each case, as the call before
        // has changed them.
        for (int p = 0; p < 4; ++p) {
            kit::self[var::playerControlType][p] = c.before[p].type;
            kit::self[var::playerGP][p] = c.before[p].pad;
        }
        kit::self[var::GPname][0] = c.savedName0;
        // An empty saved name equals the current name of each slot, since no pad is connected, so
        // all slots count as the same device.
        for (int k = 1; k < 4; ++k) kit::self[var::GPname][k] = "";
        kit::self[var::realGP] = c.realGP;
        game::cs_shift_controllers(c.player, c.pad, c.type);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(Num(kit::self[var::playerControlType][p]), c.after[p].type) << c.what << ", player " << p;
            EXPECT_EQ(Num(kit::self[var::playerGP][p]), c.after[p].pad) << c.what << ", player " << p;
        }
    }
}

TEST(ControlSetup, OptionsPageItemsFollowTheSelectedPlayersControlType) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    ASSERT_NE(CreateSetup(), nullptr);
    // 954 and 955 are the arrows, 956 the label and 999 and up the action rows. The first three
    // ids belong to none of these and must not be touched.
    const std::vector<int> ids = {-1, 940, 953, 954, 955, 956, 999, 1000, 1025};
    std::vector<CInstance*> items;
    {
        InGame g;
        for (int id : ids) {
            const Value made = bi::instance_create(0, 0, obj::obj_modMenuSection);
            for (CInstance* i : kit::with(made)) {
                kit::self[var::sID] = id;
                // Page 7 is not a page that the call hands out in this table, so an item still on
                // 7 was left alone.
                kit::self[var::page] = 7;
                items.push_back(i);
            }
        }
    }
    ASSERT_EQ(items.size(), ids.size());
    // Pages by control type and device counts: arrows, label, action rows.
    struct Case {
        int type, realGP, realJP;
        int arrows, label, rows;
    };
    // Arrows get page 4 only if the player's kind of device is connected: type 1 needs realGP and
    // type 2 needs realJP. The label depends on the type alone. Action rows show for a joypad
    // player with a joypad and for types 3 and 7, whatever is connected.
    const std::vector<Case> cases = {
        {0, 1, 1, -2, -2, -2}, {1, 1, 0, 4, 4, -2}, {1, 0, 1, -2, 4, -2}, {2, 0, 1, 4, 4, 4},
        {2, 1, 0, -2, 4, -2},  {3, 1, 1, -2, -2, 4}, {7, 1, 1, -2, -2, 4},
    };
    for (const Case& c : cases) {
        {
            InGame g(Cs());
            // The type is set for player 2 because the call looks at the selected player, not at
            // player 0.
            kit::self[var::playerSelected] = 2;
            kit::self[var::playerControlType][2] = c.type;
            kit::self[var::realGP] = c.realGP;
            kit::self[var::realJP] = c.realJP;
            game::set_control_setup_buttons();
        }
        for (size_t k = 0; k < ids.size(); ++k) {
            kit::Inst item(items[k]);
            int expected = 7;
            if (ids[k] == 954 || ids[k] == 955) expected = c.arrows;
            else if (ids[k] == 956) expected = c.label;
            else if (ids[k] >= 999) expected = c.rows;
            EXPECT_EQ(Num(item[var::page]), expected) << "type " << c.type << ", sID " << ids[k];
        }
    }
}

// The options page's action rows of a keyboard player: choosing a row waits
// for a key, a tap binds it, choosing the row again while it waits clears it.
TEST(ControlSetup, OptionsPageRowsBindATappedKeyAndClearOnASecondChoice) {
    ASSERT_TRUE(drassel::Boot(WithJoystickLibrary())) << drassel::BootFailure();
    ASSERT_NE(CreateSetup(), nullptr);
    ASSERT_EQ(Num(Of(var::playerControlType, 0)), 3);
    CInstance* row = nullptr;
    {
        InGame g;
        for (CInstance* i : kit::with(bi::instance_create(0, 0, obj::obj_modMenuSection))) {
            // Row IDs are 1000 + action, so this is the row of action 4, and choosing it sets
            // press to 4.
            kit::self[var::sID] = 1004;
            row = i;
        }
    }
    ASSERT_NE(row, nullptr);
    auto choose = [row](int kind) {
        // The row must be self, since the callback writes the key's name into the row's own text.
        InGame g(row);
        game::menu_callback(1004, kind);
    };
    choose(2);
    EXPECT_EQ(Num(Of(var::press)), 4);
    drassel::KeyDown(SDL_SCANCODE_G);
    drassel::KeyUp(SDL_SCANCODE_G);
    drassel::Frames(1);
    // Kind 2 is the choice and kind 1 the row's regular update. The key tapped in the frame before
    // is bound only here, and the file is written along with it.
    choose(1);
    EXPECT_EQ(Num(Of(var::kkey, 0, 4)), 71);
    EXPECT_EQ(Num(Of(var::press)), -1);
    EXPECT_EQ(Key(Sections(drassel::ReadSaveFile("controls.ini")), "Player 0", "Key 4"), "71.000000");

    choose(2);
    // The second choice finds the row already waiting and stores 0, the code for no key, instead
    // of waiting again.
    choose(2);
    EXPECT_EQ(Num(Of(var::kkey, 0, 4)), 0);
    choose(1);
    // The row's text is checked after another update.
    EXPECT_EQ(kit::Inst(row)[var::text].get(), Value("Not Set"));
}

}  // namespace test_ctl
