// The game tests' precompiled header: the shared test header, and the headers that nearly
// every game test parses besides (SDL, the compiled-code kit, the resource indices, the boot
// fixture): two thirds of a game test file's parse time.
#pragma once

#include "cmake/test_pch.h"

#include <SDL2/SDL.h>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/instance/instance.h"
#include "tests/drassel/drassel_fixture.h"
#include "tests/drassel/instance_access.h"
