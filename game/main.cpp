// Drassel Engine: the program entry.
#include "game/link.h"
#include "runtime/run/runner.h"

int main(int argc, char** argv) { return Runner_Main(argc, argv, &game::GetCompiledGameLink); }
