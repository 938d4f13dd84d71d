// The level editor on the screen: a new adventure cartridge's first level
// slot opened from the assembler and the small room picked with the pointer,
// as a player does; objects placed through the editor's own scripts at the
// pointer, and the frame compared with a checked-in image.
#pragma once

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "assembler_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "instance_access.h"
#include "screen_fixture.h"

namespace drassel::editorscreens {

namespace var = kit::var;
using kit::Value;

// Text edges may differ by a little between drivers.
inline constexpr int kChannelTolerance = 16;
inline constexpr double kDifferingShare = 0.005;

class EditorScreens : public ::testing::Test {
protected:
    // Boots at screen scale 1 (640 x 360) or 3 (1920 x 1080) and opens the
    // editor on an empty small room.
    void Open(int scale) {
        BootOptions options = scale == 3 ? screens::Scale3() : screens::Scale1();
        options.pixels = true;  // frames are read while the window takes its size, and compared
        ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
        ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
        {
            drassel::InSetup g;
            kit::global[var::screenScale] = scale;
        }
        ASSERT_TRUE(drassel::assembler::EnterEditor());
        ASSERT_TRUE(drassel::assembler::Activate("Adventure"));
        drassel::ResizeWindow(640 * scale, 360 * scale);
        ASSERT_TRUE(drassel::FramesUntil(120, [&] { return drassel::ReadFrame().width == 640 * scale; }));
        bool opened = false;
        for (const drassel::assembler::Item& i : drassel::assembler::Items()) {
            if (i.sID != 606 || i.lev != 0) continue;
            drassel::InGame g(access::Of(i.id));
            game::menu_callback(606, 2);
            opened = true;
            break;
        }
        ASSERT_TRUE(opened);
        drassel::Frames(2);
        ASSERT_EQ(Global(var::inEditor).real(), 1);
        editor_ = Value(access::Id(drassel::FindInstance(obj::obj_editor)));
        // "SMALL (2048x2048)" on the first page.
        ClickGui(PanelX() + 80, 32);
        ASSERT_EQ(E(var::editorReady).real(), 1);
        ASSERT_EQ(E(var::mapWidth).real(), 2048);
        // The same press opened the first category under it: "GO BACK".
        ClickGui(PanelX() + 20, GuiH() - 5);
        ASSERT_EQ(E(var::layer).real(), 0);
    }

    CInstance* Ed() { return access::Of(editor_); }
    Value E(kit::OwnVar v) { return access::Get(Ed(), v); }
    void SetE(kit::OwnVar v, const Value& value) { access::Set(Ed(), v, value); }
    Value Global(kit::OwnVar v) {
        drassel::InSetup g;
        return kit::global[v].get();
    }
    double GuiW() { return drassel::GuiWidth(); }
    double GuiH() { return drassel::GuiHeight(); }
    double PanelX() { return GuiW() - 160; }

    // The pointer on the GUI point (gx, gy), or on the room point (rx, ry).
    void PointGui(double gx, double gy) {
        int ww = 0, wh = 0;
        drassel::WindowSize(&ww, &wh);
        drassel::MouseMove(static_cast<int>(std::lround((gx + 0.5) * ww / GuiW())),
                           static_cast<int>(std::lround((gy + 0.5) * wh / GuiH())));
        drassel::Frames(1);
    }
    void PointRoom(double rx, double ry) {
        int ww = 0, wh = 0;
        drassel::WindowSize(&ww, &wh);
        double vx = 0, vy = 0, vw = 1, vh = 1;
        {
            drassel::InSetup g;
            vx = kit::global[var::view_xview][0].get().real();
            vy = kit::global[var::view_yview][0].get().real();
            vw = kit::global[var::view_wview][0].get().real();
            vh = kit::global[var::view_hview][0].get().real();
        }
        drassel::MouseMove(static_cast<int>(std::lround((rx - vx + 0.5) * ww / vw)),
                           static_cast<int>(std::lround((ry - vy + 0.5) * wh / vh)));
        drassel::Frames(1);
        drassel::InSetup g;
        ASSERT_NEAR(kit::global[var::mouse_x].get().real(), rx, 1);
        ASSERT_NEAR(kit::global[var::mouse_y].get().real(), ry, 1);
    }
    // A left click on the GUI point (gx, gy).
    void ClickGui(double gx, double gy) {
        PointGui(gx, gy);
        drassel::MouseDown(SDL_BUTTON_LEFT);
        drassel::Frames(1);
        drassel::MouseUp(SDL_BUTTON_LEFT);
        drassel::Frames(1);
    }

    // The catalogue entry chosen as its list row does, and placed with the
    // pointer at the room point; the new selection.
    Value Place(int category, int part, double rx, double ry) {
        SetE(var::blockType, category);
        SetE(var::blockPart, part);
        SetE(var::currentCustom, -1);
        SetE(var::tab, 0);
        SetE(var::layer, 1);
        PointRoom(rx, ry);
        {
            drassel::InGame g(Ed());
            game::create_editor_object();
        }
        drassel::Frames(1);
        EXPECT_EQ(drassel::LastError(), "");
        return E(var::current);
    }
    void Select(const Value& inst) {
        drassel::InGame g(Ed());
        game::select_editor_object(inst);
    }

    // The pointer parked over the panel's tab row gap, the background at the
    // same place every run, and the next frame compared with its image.
    void ExpectScreen(const std::string& image, bool parkPointer = true) {
        if (parkPointer) PointGui(PanelX() + 80, 16);
        {
            drassel::InSetup g;
            kit::global[var::frameCount] = 6;
        }
        drassel::Frames(1);
        const drassel::Frame frame = drassel::ReadFrame();
        screens::Keep(frame, image);
        EXPECT_TRUE(drassel::MatchesExpected(frame, image, kChannelTolerance, kDifferingShare));
        EXPECT_EQ(drassel::LastError(), "");
    }

    Value editor_;
};

}  // namespace drassel::editorscreens
