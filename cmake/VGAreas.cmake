# Helpers shared by the area folders: every area is one static library built from the
# sources of its folder, with its tests, fuzz harnesses and benchmarks in subfolders.

# vg_area_tests(<area> [SHARDS <n>] [COST <s>] <libraries...>): one test program from
# <folder>/tests/*.cpp, registered with CTest as <n> entries that each run one GoogleTest shard of
# its cases (label <area>): GTK, the display connection and the sanitizers start once per shard,
# not per case. COST, a shard's rough seconds, lets a first run (no timings kept yet) start the
# longest shards first.
# Every program has the shared main: a bound on each case's time and the deferred child runs.
function(vg_area_tests area)
  if(NOT VG_TESTS)
    return()
  endif()
  cmake_parse_arguments(_t "" "SHARDS;COST" "" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT _tests)
    return()
  endif()
  set(_shards 1)
  if(_t_SHARDS)
    set(_shards ${_t_SHARDS})
  endif()
  set(_target "${area}_tests")
  add_executable(${_target} ${_tests} "${PROJECT_SOURCE_DIR}/llib/gen/tests/support/testmain.cpp")
  target_link_libraries(${_target} PRIVATE ${_t_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock Threads::Threads)
  target_compile_definitions(${_target} PRIVATE VG_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # The test build compiles the cases' own code with its own options (-O0: the sanitizers'
  # code generation at -O1 is most of the build), the libraries they test as configured.
  target_compile_options(${_target} PRIVATE ${VG_TEST_COMPILE_OPTIONS})
  # GoogleTest and the standard headers are parsed once per program.
  target_precompile_headers(${_target} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <functional>
    <algorithm> <cmath> <memory>)
  math(EXPR _last "${_shards} - 1")
  foreach(_i RANGE ${_last})
    math(EXPR _n "${_i} + 1")
    set(_name "${area}/${_n}of${_shards}")
    add_test(NAME ${_name} COMMAND ${_target})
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
#         [COST <s>]):
# the static library llib_<area> from the .cpp files of the current folder (less EXCLUDE, plus
# EXTRA), then its tests (in n shards), fuzz harnesses and benchmarks.
function(vg_area area)
  cmake_parse_arguments(_a "" "SHARDS;COST" "DEPS;EXTRA;EXCLUDE" ${ARGN})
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
  vg_area_tests(${area} SHARDS ${_a_SHARDS} ${_cost} ${_lib})
  vg_area_fuzzers(${area} ${_lib})
  vg_area_benchmarks(${area} ${_lib})
endfunction()
