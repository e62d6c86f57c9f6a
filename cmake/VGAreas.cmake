# Helpers shared by the area folders: every area is one static library built from the
# sources of its folder, with its tests, fuzz harnesses and benchmarks in subfolders.

# vg_area_tests(<area> <libraries...>): one test program from <folder>/tests/*.cpp,
# every GoogleTest case registered with CTest under the label <area>.
function(vg_area_tests area)
  if(NOT VG_TESTS)
    return()
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT _tests)
    return()
  endif()
  set(_target "${area}_tests")
  add_executable(${_target} ${_tests})
  target_link_libraries(${_target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${_target} PRIVATE VG_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${_target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${area} TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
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

# vg_area(<area> [DEPS <libraries...>] [EXTRA <sources...>] [EXCLUDE <file names...>]): the static
# library llib_<area> from the .cpp files of the current folder (less EXCLUDE, plus EXTRA), then
# its tests, fuzz harnesses and benchmarks.
function(vg_area area)
  cmake_parse_arguments(_a "" "" "DEPS;EXTRA;EXCLUDE" ${ARGN})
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
  vg_area_tests(${area} ${_lib})
  vg_area_fuzzers(${area} ${_lib})
  vg_area_benchmarks(${area} ${_lib})
endfunction()
