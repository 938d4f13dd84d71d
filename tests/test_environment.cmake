# Every discovered test runs with the test environment of the build (ZINDRAL_TEST_ENVIRONMENT in
# tests/CMakeLists.txt, handed on by test_build_settings.cmake). Set here, since gtest_discover_tests
# hands a property's list to its tests as the list's first entry only, and reads the others as
# property names. ctest appends to a test's environment each time it is set, and a later folder's
# files see the lists of the folders before: each list is seen to once.
get_cmake_property(zindral_variables VARIABLES)
foreach(variable IN LISTS zindral_variables)
  if(variable MATCHES "^test_[a-z_]+_TESTS$" AND ${variable} AND NOT zindral_environment_of_${variable})
    set_tests_properties(${${variable}} PROPERTIES ENVIRONMENT "${ZINDRAL_TEST_ENVIRONMENT}")
    set(zindral_environment_of_${variable} TRUE)
  endif()
endforeach()
