# Helpers shared by every folder of the tree.
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Each library gets an include root of its own that holds one link, <root>/<name> -> its folder.
# A target sees only the roots of the libraries it links, so "#include "data/..."" from media/
# does not compile: the dependency arrows of the layout are enforced by the build.
function(kestrel_include_root target name dir)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# kestrel_library(<name> [DEPS targets...] [PRIVATE_DEPS targets...] [SOURCES extra...]
#                 [EXCLUDE files...])
# A static library made of every .cpp file of the calling folder but the excluded ones (a
# program's main file that lives beside its library).
function(kestrel_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS;SOURCES;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(file ${A_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} STATIC ${srcs} ${A_SOURCES})
  kestrel_include_root(${name} ${name} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# The environment every test runs in: no display, no sound card, C locale, UTC, and a home and
# XDG folders of its own under the build tree.
set(KESTREL_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
foreach(sub home config data cache runtime tmp)
  file(MAKE_DIRECTORY ${KESTREL_TEST_HOME}/${sub})
endforeach()
file(CHMOD ${KESTREL_TEST_HOME}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(KESTREL_TEST_ENV
  SDL_VIDEODRIVER=dummy
  SDL_AUDIODRIVER=dummy
  QT_QPA_PLATFORM=offscreen
  DISPLAY=
  LC_ALL=C
  TZ=UTC
  HOME=${KESTREL_TEST_HOME}/home
  XDG_CONFIG_HOME=${KESTREL_TEST_HOME}/config
  XDG_DATA_HOME=${KESTREL_TEST_HOME}/data
  XDG_CACHE_HOME=${KESTREL_TEST_HOME}/cache
  XDG_RUNTIME_DIR=${KESTREL_TEST_HOME}/runtime
  TMPDIR=${KESTREL_TEST_HOME}/tmp
  KESTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
  KESTREL_BINARY_DIR=${CMAKE_BINARY_DIR})

# kestrel_test(<name> LABEL <label> SOURCES files... [LIBS targets...])
# A GoogleTest program, run by ctest whole, in one process, with the label and the environment:
# state that one test leaves behind for the next is a fault, and a run per test would hide it.
function(kestrel_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  # Only failures are printed in full; the whole run of a program may take a few minutes.
  kestrel_command_test(${name} LABEL ${A_LABEL} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
endfunction()

# kestrel_command_test(<name> LABEL <label> COMMAND cmd args...)
# A ctest test that runs a command (a tool, a script) in the test environment.
function(kestrel_command_test name)
  cmake_parse_arguments(A "" "LABEL" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${A_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS ${A_LABEL} ENVIRONMENT "${KESTREL_TEST_ENV}"
    TIMEOUT 300)
endfunction()

# kestrel_bench(<name> SOURCES files... [LIBS targets...])
# A Google Benchmark program; scripts/bench runs every one of them, and ctest runs each once,
# briefly, without judging its figures (bench/CMakeLists.txt).
function(kestrel_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # The temporary folder of the tests, so that a benchmark leaves nothing behind either.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set_property(GLOBAL APPEND PROPERTY KESTREL_BENCHES ${name})
endfunction()

# kestrel_fuzz(<name> LABEL <label> SOURCES files... [LIBS targets...] [SMOKE_RUNS n])
# A fuzz target defining LLVMFuzzerTestOneInput. With KESTREL_FUZZ it links libFuzzer; otherwise
# it links a small driver that replays files or a fixed number of generated inputs, and ctest runs
# that driver so that every target stays built and free of the easy crashes.
function(kestrel_fuzz name)
  cmake_parse_arguments(A "" "LABEL;SMOKE_RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SMOKE_RUNS)
    set(A_SMOKE_RUNS 3000)
  endif()
  add_executable(${name} ${A_SOURCES} $<TARGET_OBJECTS:kestrel_fuzz_support>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/support)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(KESTREL_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE kestrel_fuzz_driver)
    kestrel_command_test(${name} LABEL ${A_LABEL} COMMAND ${name} --smoke ${A_SMOKE_RUNS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTREL_FUZZERS ${name})
endfunction()
