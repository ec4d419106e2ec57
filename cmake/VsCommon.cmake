# Shared build settings and test helpers for both build trees.
#   VS_WIN32  ON in the mingw tree, OFF in the native tree.

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(VS_WIN32 ON)
else()
  set(VS_WIN32 OFF)
endif()

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_compile_options(-Wall -Wextra)

# Narrow string literals become Shift-JIS bytes (clang lacks the option; its
# fuzz builds only check memory safety).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=CP932)
endif()

option(VS_FUZZ "libFuzzer build (clang)" OFF)

if(VS_WIN32)
  add_compile_definitions(WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501 WINVER=0x0501)
  add_link_options(-static -static-libgcc -static-libstdc++)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  # The same bytes from any clone: no link time in the PE header, and neither
  # the checkout's nor the build tree's path in any object.
  add_link_options(-Wl,--no-insert-timestamp)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
elseif(VS_FUZZ)
  # libFuzzer tree (clang): every library instrumented for coverage.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
else()
  option(VS_SANITIZE "AddressSanitizer and UndefinedBehaviorSanitizer" ON)
  if(VS_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# Product code: no exceptions, no RTTI.
function(vs_product_target target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# GoogleTest from the Debian source package, built inside each tree.
function(vs_enable_gtest)
  if(NOT TARGET gtest_main)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(VS_WIN32)
      # Wine's console has no colour support worth the escape codes.
      target_compile_options(gtest PRIVATE -w)
    endif()
  endif()
endfunction()

set(VS_TIME_FACTOR 1 CACHE STRING "How much slower the machine that runs this tree's tests is")

# One ctest test per test program: a Wine start costs time.
#   vs_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s])
function(vs_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  vs_enable_gtest()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  if(VS_WIN32)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # A tree whose tests run on a slower machine (the i686 guest) is configured
  # with that machine's factor; the programs' own waits read it at run time.
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${VS_TIME_FACTOR}")
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()

# A libFuzzer target, run briefly on its committed corpus as one ctest test.
#   vs_add_fuzzer(NAME name SOURCES ... LIBS ... CORPUS dir [SECONDS n])
# -DVS_FUZZ_SECONDS=n sets every target's run time (the long runs).
function(vs_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT VS_FUZZ)
    return()
  endif()
  if(VS_FUZZ_SECONDS)
    set(F_SECONDS ${VS_FUZZ_SECONDS})
  elseif(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${F_NAME})
  add_test(NAME ${F_NAME}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   $<TARGET_FILE:${F_NAME}> -max_total_time=${F_SECONDS} -rss_limit_mb=2048
                   -print_final_stats=0 ${work} ${F_CORPUS})
  math(EXPR limit "${F_SECONDS} + 280")
  set_tests_properties(${F_NAME} PROPERTIES TIMEOUT ${limit} LABELS fuzz)
  file(MAKE_DIRECTORY ${work})
endfunction()

# A program's resource script that holds its version resource (version.rc):
# rebuilt when the version or the shared block changes.
set(VS_VERSION_RC_DEPENDS ${PROJECT_SOURCE_DIR}/resources/version.rc
    ${CMAKE_BINARY_DIR}/generated/vs_version.h)
function(vs_version_resource target rc)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/resources)
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${VS_VERSION_RC_DEPENDS})
endfunction()
