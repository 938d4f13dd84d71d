// The registration of every built-in family, in the order of the first walk.
#include "runtime/core/console.h"
#include "runtime/core/function_math.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"
#include "runtime/run/runner.h"

// Each label is written before its family registers, so if start-up stops here the last label on
// the console shows roughly how far it got. Some families have no label of their own and run under
// the one printed before them. Math is called directly, while the other families go through RUN.
void InitZDLFunctions() {
    ReleaseConsole->Output("HighScore..");
    RUN(Highscore_Load)();
    ReleaseConsole->Output("Game..");
    RUN(Function_Game_Init)();
    ReleaseConsole->Output("Math..");
    Math_RegisterFunctions();
    ReleaseConsole->Output("Graphic..");
    RUN(InitGraphicFunctions)();
    ReleaseConsole->Output("Action..");
    RUN(Function_Action_Init)();
    ReleaseConsole->Output("File..");
    RUN(Function_File_Init)();
    ReleaseConsole->Output("Resource..");
    RUN(InitResourceFunctions)();
    ReleaseConsole->Output("Interaction..");
    RUN(InitInteractionFunctions)();
    ReleaseConsole->Output("3D..");
    RUN(InitD3DFunctions)();
    ReleaseConsole->Output("Particle..");
    RUN(Function_Particle_Init)();
    ReleaseConsole->Output("Misc..");
    RUN(Function_Misc_Init)();
    ReleaseConsole->Output("DS..");
    RUN(Function_Data_Structures_Init)();
    ReleaseConsole->Output("Sound..");
    RUN(Function_Audio_Init)();
    ReleaseConsole->Output("Physics..");
    RUN(Function_Physics_Init)();
    ReleaseConsole->Output("Gamepad..");
    RUN(InitGamepadFunctions)();
    ReleaseConsole->Output("Buffers..");
    RUN(Function_Buffer_Init)();
    // Runs under the "Buffers.." label.
    RUN(InitVertexFunctions)();
    ReleaseConsole->Output("Networking..");
    RUN(InitNetworkFunctions)();
    ReleaseConsole->Output("Shaders..");
    RUN(InitShaderFunctions)();
    // This call and the next two print nothing, so a stop in them shows "Shaders.." as the last
    // label.
    RUN(InitVertexFormatFunctions)();
    RUN(InitSteamFunctions)();
    RUN(InitPushFunctions)();
    ReleaseConsole->Output("Vumo..");
    RUN(InitVumoFunctions)();
    // The last two families likewise run under "Vumo..".
    RUN(InitWin8Functions)();
    RUN(InitLayerFunctions)();
    // Reached only once the calls above have returned, and ends the line of labels.
    ReleaseConsole->Output("Fini\n");
}

