# Small helpers shared by every folder's CMakeLists.txt.

# add_subdirectory for each folder that has a CMakeLists.txt, so a layer
# that is not written yet does not break the build.
function(velkro_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Warnings as errors on our own code only; generated code is left alone.
function(velkro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# velkro_library(NAME name SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...]
#                [INCLUDE_DIR dir])
function(velkro_library)
  cmake_parse_arguments(ARG "" "NAME;INCLUDE_DIR" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  if(NOT ARG_INCLUDE_DIR)
    set(ARG_INCLUDE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_include_directories(${ARG_NAME} PUBLIC ${ARG_INCLUDE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  velkro_warnings(${ARG_NAME})
endfunction()

# A library of screen groups: every `<group>.cmake` in the calling folder and
# in the folders below it appends its sources to <PREFIX>_SOURCES (and any
# library it makes to <PREFIX>_SOURCES_DEPS); the target is made from them.
# A macro, so that the groups' appends land in the calling folder's scope.
macro(velkro_screen_group NAME PREFIX)
  set(${PREFIX}_SOURCES)
  set(${PREFIX}_SOURCES_DEPS)
  file(GLOB ${PREFIX}_SOURCES_PARTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake
       ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cmake)
  list(SORT ${PREFIX}_SOURCES_PARTS)
  foreach(part IN LISTS ${PREFIX}_SOURCES_PARTS)
    include(${part})
  endforeach()
  if(${PREFIX}_SOURCES)
    velkro_library(NAME ${NAME} SOURCES ${${PREFIX}_SOURCES} PUBLIC_DEPS ${${PREFIX}_SOURCES_DEPS} velkro_lobby)
  else()
    add_library(${NAME} INTERFACE)
    target_link_libraries(${NAME} INTERFACE ${${PREFIX}_SOURCES_DEPS} velkro_lobby)
  endif()
endmacro()

# velkro_test(NAME name SOURCES ... [DEPS ...] [LABELS ...])
# Every test gets the label of its suite; threaded suites add "threads" so
# the tsan run can pick them.
function(velkro_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  velkro_warnings(${ARG_NAME})
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # Labels are set by a script of our own that runs after discovery:
  # gtest_discover_tests loses the list separator between two labels.
  if(ARG_LABELS)
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_labels.cmake)
    file(WRITE ${labels_file}
      "if(${ARG_NAME}_TESTS)\n  set_tests_properties(\${${ARG_NAME}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()

# velkro_bench(NAME name SOURCES ... [DEPS ...])
function(velkro_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  velkro_warnings(${ARG_NAME})
endfunction()

# velkro_fuzz(NAME fuzz_x SOURCES ... [DEPS ...]): a libFuzzer target
# (configure with the "fuzz" preset; scripts/fuzz runs every fuzz_* binary).
function(velkro_fuzz)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  velkro_warnings(${ARG_NAME})
endfunction()
