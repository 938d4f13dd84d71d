/*
 * Defines the pointer through which the static hooks reach the running test.
 */
#include "draw_test_fixture.h"

DrawTest* DrawTest::s_current = nullptr;
