# Helpers shared by the area folders: every area is one static library built from the
# sources of its folder, with its tests, fuzz harnesses and benchmarks in subfolders.

# Unity builds: the libraries and test programs compile their sources in batches, each batch as
# one file, so the headers they share are parsed and their inline code generated once a batch.
# A source that cannot share a batch (it defines a helper of the same name as another source of
# its target) is listed with vg_unity_alone in its folder's CMakeLists.txt.
set(VG_UNITY_BATCH 8 CACHE STRING "Sources compiled together as one file (0: each alone)")

function(vg_unity target)
  if(VG_UNITY_BATCH GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VG_UNITY_BATCH})
  endif()
endfunction()

# vg_unity_alone(<sources...>): these sources of the current folder's targets are compiled alone.
function(vg_unity_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The precompiled headers of the test programs, built once for them all: GoogleTest and the
# standard headers (vg_test_pch), and the same with GTK first for the programs that drive the
# toolkit (vg_test_pch_gtk). A program that uses one is compiled with the same options.
function(vg_test_pch_targets)
  if(TARGET vg_test_pch)
    return()
  endif()
  set(_stub "${PROJECT_BINARY_DIR}/vg_test_pch.cpp")
  file(CONFIGURE OUTPUT "${_stub}" CONTENT "// The precompiled headers' own source.\n")
  foreach(_pch vg_test_pch vg_test_pch_gtk)
    add_library(${_pch} OBJECT "${_stub}")
    # GLib's flags (-pthread) reach every program through llib_gen.
    target_link_libraries(${_pch} PRIVATE GTest::gtest GTest::gmock Threads::Threads PkgConfig::GLIB)
    target_compile_options(${_pch} PRIVATE ${VG_TEST_COMPILE_OPTIONS})
  endforeach()
  set(_headers <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <functional> <algorithm> <cmath> <memory>)
  target_precompile_headers(vg_test_pch PRIVATE ${_headers})
  target_link_libraries(vg_test_pch_gtk PRIVATE PkgConfig::GTK3)
  target_precompile_headers(vg_test_pch_gtk PRIVATE ${_headers} <gtk/gtk.h>)
endfunction()

# vg_area_tests(<area> [SHARDS <n>] [COST <s>] [GTK] <libraries...>): one test program from
# <folder>/tests/*.cpp, registered with CTest as <n> entries that each run one GoogleTest shard of
# its cases (label <area>): GTK, the display connection and the sanitizers start once per shard,
# not per case. COST, a shard's rough seconds, lets a first run (no timings kept yet) start the
# longest shards first. GTK: the program's precompiled headers hold GTK too.
# Every program has the shared main: a bound on each case's time and the deferred child runs.
function(vg_area_tests area)
  if(NOT VG_TESTS)
    return()
  endif()
  cmake_parse_arguments(_t "GTK" "SHARDS;COST" "" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT _tests)
    return()
  endif()
  set(_shards 1)
  if(_t_SHARDS)
    set(_shards ${_t_SHARDS})
  endif()
  set(_target "${area}_tests")
  set(_main "${PROJECT_SOURCE_DIR}/llib/gen/tests/support/testmain.cpp")
  add_executable(${_target} ${_tests} "${_main}")
  vg_unity(${_target})
  # The shared main's own helpers meet the cases' helpers of the same names.
  vg_unity_alone("${_main}")
  target_link_libraries(${_target} PRIVATE ${_t_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock Threads::Threads)
  target_compile_definitions(${_target} PRIVATE VG_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # The test build compiles the cases' own code with its own options (-O0: the sanitizers'
  # code generation at -O1 is most of the build), the libraries they test as configured.
  target_compile_options(${_target} PRIVATE ${VG_TEST_COMPILE_OPTIONS})
  # GoogleTest and the standard headers (and GTK) are parsed once for all the programs.
  vg_test_pch_targets()
  if(_t_GTK)
    target_precompile_headers(${_target} REUSE_FROM vg_test_pch_gtk)
  else()
    target_precompile_headers(${_target} REUSE_FROM vg_test_pch)
  endif()
  math(EXPR _last "${_shards} - 1")
  foreach(_i RANGE ${_last})
    math(EXPR _n "${_i} + 1")
    set(_name "${area}/${_n}of${_shards}")
    # With VG_TEST_OWN_DISPLAY=1 each shard runs on a display of its own (scripts/own-display.sh).
    add_test(NAME ${_name} COMMAND "${PROJECT_SOURCE_DIR}/scripts/own-display.sh" $<TARGET_FILE:${_target}>)
    # The bound of each case (the shared main's watchdog) names a hang long before this one.
    set_tests_properties(${_name} PROPERTIES LABELS ${area} TIMEOUT 1800
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_i}")
    if(_t_COST)
      set_tests_properties(${_name} PROPERTIES COST ${_t_COST})
    endif()
  endforeach()
endfunction()

# vg_area_fuzzers(<area> <libraries...>): one libFuzzer program per fuzz/*.cpp.
function(vg_area_fuzzers area)
  if(NOT VG_FUZZ)
    return()
  endif()
  file(GLOB _harnesses CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp")
  foreach(_h ${_harnesses})
    get_filename_component(_name "${_h}" NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" _name "${_name}")
    add_executable(fuzz_${_name} ${_h})
    target_link_libraries(fuzz_${_name} PRIVATE ${ARGN})
    target_link_options(fuzz_${_name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()

# vg_area_benchmarks(<area> <libraries...>): one Google Benchmark program from bench/*.cpp.
function(vg_area_benchmarks area)
  if(NOT VG_BENCH)
    return()
  endif()
  file(GLOB _bench CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp")
  if(NOT _bench)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(bench_${area} ${_bench})
  target_link_libraries(bench_${area} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# vg_area(<area> [DEPS <libraries...>] [EXTRA <sources...>] [EXCLUDE <file names...>] [SHARDS <n>]
#         [COST <s>] [TESTS_GTK]):
# the static library llib_<area> from the .cpp files of the current folder (less EXCLUDE, plus
# EXTRA), then its tests (in n shards; TESTS_GTK: GTK among their precompiled headers), fuzz
# harnesses and benchmarks.
function(vg_area area)
  cmake_parse_arguments(_a "TESTS_GTK" "SHARDS;COST" "DEPS;EXTRA;EXCLUDE" ${ARGN})
  if(NOT _a_SHARDS)
    set(_a_SHARDS 1)
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(_x ${_a_EXCLUDE})
    list(REMOVE_ITEM _sources "${CMAKE_CURRENT_SOURCE_DIR}/${_x}")
  endforeach()
  list(APPEND _sources ${_a_EXTRA})
  set(_lib "llib_${area}")
  if(_sources)
    add_library(${_lib} STATIC ${_sources})
    vg_unity(${_lib})
    target_include_directories(${_lib} PUBLIC "${PROJECT_SOURCE_DIR}/llib/include")
    target_link_libraries(${_lib} PUBLIC ${_a_DEPS})
  else()
    add_library(${_lib} INTERFACE)
    target_include_directories(${_lib} INTERFACE "${PROJECT_SOURCE_DIR}/llib/include")
    target_link_libraries(${_lib} INTERFACE ${_a_DEPS})
  endif()
  set(_cost)
  if(_a_COST)
    set(_cost COST ${_a_COST})
  endif()
  set(_gtk)
  if(_a_TESTS_GTK)
    set(_gtk GTK)
  endif()
  vg_area_tests(${area} SHARDS ${_a_SHARDS} ${_cost} ${_gtk} ${_lib})
  vg_area_fuzzers(${area} ${_lib})
  vg_area_benchmarks(${area} ${_lib})
endfunction()
