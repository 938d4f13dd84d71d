// The registration of every built-in family, in the order of the first walk.
#include "runtime/core/console.h"
#include "runtime/core/function_math.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/runner.h"

void InitZDLFunctions() {
    ReleaseConsole->Output("HighScore..");
    Highscore_Load();
    ReleaseConsole->Output("Game..");
    Function_Game_Init();
    ReleaseConsole->Output("Math..");
    Math_RegisterFunctions();
    ReleaseConsole->Output("Graphic..");
    InitGraphicFunctions();
    ReleaseConsole->Output("Action..");
    Function_Action_Init();
    ReleaseConsole->Output("File..");
    Function_File_Init();
    ReleaseConsole->Output("Resource..");
    InitResourceFunctions();
    ReleaseConsole->Output("Interaction..");
    InitInteractionFunctions();
    ReleaseConsole->Output("3D..");
    InitD3DFunctions();
    ReleaseConsole->Output("Particle..");
    Function_Particle_Init();
    ReleaseConsole->Output("Misc..");
    Function_Misc_Init();
    ReleaseConsole->Output("DS..");
    Function_Data_Structures_Init();
    ReleaseConsole->Output("Sound..");
    Function_Audio_Init();
    ReleaseConsole->Output("Physics..");
    Function_Physics_Init();
    ReleaseConsole->Output("Gamepad..");
    InitGamepadFunctions();
    ReleaseConsole->Output("Buffers..");
    Function_Buffer_Init();
    InitVertexFunctions();
    ReleaseConsole->Output("Networking..");
    InitNetworkFunctions();
    ReleaseConsole->Output("Shaders..");
    InitShaderFunctions();
    InitVertexFormatFunctions();
    InitSteamFunctions();
    InitPushFunctions();
    ReleaseConsole->Output("Vumo..");
    InitVumoFunctions();
    InitWin8Functions();
    InitLayerFunctions();
    ReleaseConsole->Output("Fini\n");
}

