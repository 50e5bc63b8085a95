# Compiler settings shared by every target: warnings, ccache, sanitizers and
# path mapping so that a clone in another folder hits the same ccache entries.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra)
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")

if(PERU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(PERU_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# peru_add_tests(<name> LIBS <libs...> SOURCES <files...>)
# One test executable per library; each test case becomes a CTest test.
function(peru_add_tests name)
  if(NOT PERU_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Suites named Slow* (long runs over big inputs) and Gui* (a real window or
  # clipboard, under Xvfb) are labelled slow and gui instead, so either can be
  # left out (ctest -LE slow).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "-Slow*:Gui*"
                       PROPERTIES LABELS "${ARG_LABELS}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "Slow*" PROPERTIES LABELS slow)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "Gui*" PROPERTIES LABELS gui)
endfunction()
