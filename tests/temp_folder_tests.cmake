# Every discovered test runs between the emptying of the run's temporary folder and the check
# that it leaves no program's temporary folder there (tests/CMakeLists.txt).
get_cmake_property(zindral_variables VARIABLES)
foreach(variable IN LISTS zindral_variables)
  if(variable MATCHES "^test_[a-z_]+_TESTS$" AND ${variable})
    set_tests_properties(${${variable}} PROPERTIES FIXTURES_REQUIRED TempFolders)
  endif()
endforeach()
