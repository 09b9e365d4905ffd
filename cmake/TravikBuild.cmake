# Project-wide compiler settings and the helpers every folder uses.

set(TRAVIK_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND TRAVIK_WARNINGS -Wthread-safety)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${TRAVIK_WARNINGS}>")

if(TRAVIK_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TRAVIK_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# In the fuzz build every library carries coverage instrumentation, so that
# the fuzzers see the code they drive and not only their own entry points.
if(TRAVIK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The system's subsystems are static libraries compiled into each
# deliverable; they hide their symbols so that two deliverables loaded into
# one process never bind to each other's copies.
function(travik_subsystem name)
  add_library(${name} STATIC ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# A test executable registered with CTest. LABELS may hold "tsan" for the
# suites that the ThreadSanitizer pass runs, "peers" for those needing real
# servers.
function(travik_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_sanitizer_suppressions GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(TRAVIK_SANITIZE)
    target_compile_definitions(${name} PRIVATE TRAVIK_SANITIZED_BUILD=1)
  endif()
  # Tests never present on a desktop the developer happens to run them on;
  # the presenter's own tests start an X server of their own.
  set(properties TIMEOUT 300 ENVIRONMENT TRAVIK_DISPLAY=headless)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# A libFuzzer target; the test command runs each one briefly over its seeds.
function(travik_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
