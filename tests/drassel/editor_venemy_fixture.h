// Custom-enemy dialog tests: the level-model fixture's editor with a new
// custom enemy row open in the dialog, the GUI mouse put on a point, the
// dialog's scripts run as the editor, and a recorder of the draw built-ins
// the dialog calls.
#pragma once

#include <string>
#include <vector>

#include "editor_gui_fixture.h"
#include "runtime/core/functions.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/variants/variants.h"

namespace venemytest {

using namespace leveltest;
using kit::Value;
namespace var = kit::var;

// One recorded built-in call: its name and its arguments.
struct Call {
    std::string name;
    std::vector<Value> args;
    double Num(int i) const { return args[i].real(); }
    std::string Text(int i) const { return args[i].is_string() ? args[i].text() : std::string(); }
};

// Records the calls of some draw built-ins while it lives; each call still
// goes through to the built-in.
class DrawRecorder {
public:
    static inline const char* const kNames[] = {"draw_sprite_ext", "draw_sprite",   "draw_text",
                                                "draw_rectangle",  "draw_point",    "d3d_set_fog",
                                                "draw_set_alpha",  "draw_set_colour", "shader_set",
                                                "shader_reset"};
    static constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);

    DrawRecorder() {
        calls_ = &calls;
        Hook<0>();
    }
    ~DrawRecorder() {
        for (int i = 0; i < kCount; ++i) Function_Replace(kNames[i], Originals()[i]);
        calls_ = nullptr;
    }
    std::vector<Call> calls;

    std::vector<Call> Named(const std::string& name) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }

private:
    static BuiltinFunction* Originals() {
        static BuiltinFunction fns[kCount] = {};
        return fns;
    }
    template <int N>
    static void Record(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        if (calls_ != nullptr) {
            Call c{kNames[N], {}};
            for (int i = 0; i < argc; ++i) c.args.emplace_back(args[i]);
            calls_->push_back(std::move(c));
        }
        Originals()[N](result, self, other, argc, args);
    }
    template <int N>
    static void Hook() {
        if constexpr (N < kCount) {
            int index = -1;
            if (Function_Find(kNames[N], &index)) {
                if (Originals()[N] == nullptr) Function_GetInfo(index, nullptr, &Originals()[N], nullptr);
                Function_Replace(kNames[N], &Record<N>);
            }
            Hook<N + 1>();
        }
    }
    static inline std::vector<Call>* calls_ = nullptr;
};

class EnemyDialogTest : public GuiLevelTest {
protected:
    void SetUp() override {
        GuiLevelTest::SetUp();
        As(editor, [] {
            kit::self[var::blockType] = 14;
            kit::self[var::blockPart] = 0;
            kit::self[var::customObjects] = 0;
            kit::self[var::menuSurf2] = -1;
            game::new_custom_object();
            kit::self[var::customTab] = 0;
            kit::self[var::clickedSlider] = 0;
        });
        ReadGui();
        ASSERT_EQ(Ed(var::inputLock).real(), 5);
        ASSERT_GE(Width(), 87);
    }

    // One frame with the editor out of the room's active set, so that only
    // the dialog halves the test calls see its input.
    void Frame() {
        {
            InGame g;
            bi::instance_deactivate_object(editor);
        }
        drassel::Frames(1);
        InGame g;
        bi::instance_activate_object(editor);
    }

    // Puts the mouse on a GUI point (whole window pixels).
    void Mouse(double gx, double gy) {
        MoveMouse(gx, gy);
        Frame();
        {
            InGame g;
            bi::instance_activate_object(editor);
            ASSERT_TRUE(kit::truthy(bi::instance_exists(editor)));
        }
        AssertMouseAt(gx, gy);
    }

    // The dialog rectangle the editor passes.
    double X() const { return 50; }
    double Y() const { return 25; }
    double W() const { return guiW_ - 100; }
    double H() const { return guiH_ - 50; }
    // Row geometry: top of row n, left of panel column pc, column width.
    double RowY(int n) const { return Y() + 46 + 12 * n; }
    double ColX(int pc) const { return pc != 0 ? X() + W() / 2 + 10 : X() + 10; }
    double ColW() const { return W() / 2 - 20; }
    double MinusX(int pc) const { return ColX(pc) + ColW() / 2 + 10; }
    double PlusX(int pc) const { return ColX(pc) + ColW() - 7; }
    double TrackX(int pc) const { return ColX(pc) + ColW() / 2 + 22; }
    double TrackW() const { return ColW() / 2 - 34; }
    double TabW() const { return (W() - 20) / 5; }

    // The edited row.
    int Row() { return Ed(var::currentCustom).int32(); }
    int Width() {
        InGame g;
        return bi::array_length_2d(Ed(var::customObjects), Row()).int32();
    }
    Value Cell(int column) { return Ed(var::customObjects).at(Row(), column); }
    std::vector<Value> Cells() {
        std::vector<Value> out;
        for (int c = 0, n = Width(); c < n; ++c) out.push_back(Cell(c));
        return out;
    }
    void SetCell(int column, const Value& v) {
        const int r = Row();
        As(editor, [&] { kit::self[var::customObjects](r, column) = v; });
    }

    // The dialog's halves as the editor runs them.
    void Step(int phase) {
        As(editor, [&] { game::enemy_custom_step(X(), Y(), W(), H(), phase); });
        ASSERT_EQ(drassel::LastError(), "");
    }
    void Press(double gx, double gy) {
        Mouse(gx, gy);
        Step(0);
    }
    void Draw() {
        As(editor, [&] { game::enemy_custom_draw(X(), Y(), W(), H()); });
        ASSERT_EQ(drassel::LastError(), "");
    }

    // The value text drawn for the row labelled `label` ("" when the row has
    // no value text), and whether that row was drawn at all.
    static bool Drawn(const DrawRecorder& r, const std::string& label) {
        for (const Call& c : r.Named("draw_text"))
            if (c.Text(2) == label) return true;
        return false;
    }
    std::string ChoiceText(const DrawRecorder& r, const std::string& label) {
        const std::vector<Call> texts = r.Named("draw_text");
        for (size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].Text(2) != label) continue;
            const double cx = texts[i].Num(0), ry = texts[i].Num(1);
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (texts[j].Num(0) == cx + ColW() * 3 / 4 + 5 && texts[j].Num(1) == ry)
                    return texts[j].args[2].is_string() ? texts[j].Text(2) : std::string("<number>");
        }
        return "<no row>";
    }
};

}  // namespace venemytest
