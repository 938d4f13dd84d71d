# Helpers shared by the area folders.

# zindral_sources(OUT DIR): every C++ source below DIR (re-globbed on build).
function(zindral_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.S")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# The engine's, the game's and the tools' sources compile in batches of ZINDRAL_BATCH: nearly all
# of a source file's compile time is the headers it parses, which a batch parses once. A file's
# helpers stay in its anonymous namespace, which the files of a batch share: two files of one
# library never give two helpers the same name.
option(ZINDRAL_UNITY "Compile the engine's, the game's and the tools' sources in batches" ON)
set(ZINDRAL_BATCH 16 CACHE STRING "Source files compiled together in one batch")

# zindral_batched(TARGET...): the targets' sources compile in batches.
function(zindral_batched)
  if(ZINDRAL_UNITY)
    foreach(target IN LISTS ARGN)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZINDRAL_BATCH})
      # A type of a source's anonymous namespace held by one of its global types: the source is in
      # one batch only, so no definition repeats (GCC warns whenever the source is included).
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endforeach()
  endif()
endfunction()

# Test programs. Their own code is glue around the runtime and the game, which
# keep the release flags: the tests compile with light optimisation and without
# debug information (a failed check names its file and line itself; the line
# tables were a seventh of a test batch's compile time), and share one
# precompiled header of the standard library and GoogleTest (almost all of a test
# file's parse time). The sanitizer builds keep line tables for their reports.
if(ZINDRAL_SANITIZE OR ZINDRAL_SANITIZE_THREAD)
  set(zindral_test_debug_info "-g1")
else()
  set(zindral_test_debug_info "-g0")
endif()
set(ZINDRAL_TEST_COMPILE_OPTIONS "-Og;${zindral_test_debug_info}" CACHE STRING
    "Compile options of the test programs' own sources (-Og;-g1 to debug a test)")

function(zindral_test_pch_target)
  if(TARGET zindral_test_pch)
    return()
  endif()
  set(src ${PROJECT_BINARY_DIR}/zindral_test_pch.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// The test programs' precompiled header is made with this file.\n")
  endif()
  add_library(zindral_test_pch STATIC ${src})
  target_compile_options(zindral_test_pch PRIVATE ${ZINDRAL_TEST_COMPILE_OPTIONS})
  target_link_libraries(zindral_test_pch PUBLIC GTest::gtest)
  target_precompile_headers(zindral_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/test_pch.h)
endfunction()

# The test files (test_*.cpp) compile in batches of ZINDRAL_TEST_BATCH: a batch parses the
# precompiled header and instantiates GoogleTest's and the containers' templates once for all
# its files, which takes more than half off a test program's compile time. Each test file keeps
# its code in a namespace named after the file, so the files of a batch never see one another's
# helpers. The fixtures and doubles compile alone.
option(ZINDRAL_UNITY_TESTS "Compile the test files in batches" ON)
set(ZINDRAL_TEST_BATCH 16 CACHE STRING "Test files compiled together in one batch")

# zindral_test_program(TARGET [HEADER]): a test program's compile options, batches and
# precompiled header: the shared one, or HEADER, one of its own that includes the shared one
# and the project headers nearly all of the program's files parse.
function(zindral_test_program target)
  target_compile_options(${target} PRIVATE ${ZINDRAL_TEST_COMPILE_OPTIONS})
  if(ZINDRAL_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZINDRAL_TEST_BATCH})
    # GCC flags a test class in the file's namespace whose fixture is in an anonymous one whenever the
    # file is included (here, into a batch); each file is in one batch only, so no definition repeats.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    get_target_property(srcs ${target} SOURCES)
    foreach(src IN LISTS srcs)
      get_filename_component(name ${src} NAME)
      if(NOT name MATCHES "^test_.*\\.cpp$")
        set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  if(ARGC GREATER 1)
    target_precompile_headers(${target} PRIVATE ${ARGV1})
  else()
    zindral_test_pch_target()
    target_precompile_headers(${target} REUSE_FROM zindral_test_pch)
  endif()
endfunction()
