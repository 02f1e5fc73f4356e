# Helpers that give every target of ours the same flags: GBK narrow literals,
# warnings as errors, the x86-64-v2 baseline and, when asked, the sanitizers.

include(GoogleTest)

set(KV_ROOT ${CMAKE_SOURCE_DIR})

function(kv_set_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -march=x86-64-v2)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Sources are UTF-8; narrow string literals become GBK bytes, the text of
    # our records, logs and ini files. clang knows only UTF-8 here, so the
    # fuzz build (clang) keeps UTF-8 literals: decoders do not depend on them.
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
  endif()
  if(KV_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(KV_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# kv_add_folder(dir): adds the folder when it has a CMakeLists.txt.
function(kv_add_folder dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  endif()
endfunction()

# kv_library(name DEPS targets... [PRIVATE_DEPS targets...] [FILES files...]
#            [EXCLUDE files...]): a static library of every .cpp of the current
# folder (not its subfolders), or of FILES alone when given, less EXCLUDE,
# with the repository root on the include path so headers are included as
# "folder/Class.h". PRIVATE_DEPS are used by the library's sources only; a
# header of the library never includes theirs.
function(kv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SOURCES;FILES;EXCLUDE" ${ARGN})
  if(ARG_FILES)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE srcs)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  list(APPEND srcs ${ARG_SOURCES})
  if(NOT srcs)
    # A folder whose classes are still headers only, or not yet written.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${KV_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${KV_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  kv_set_flags(${name})
endfunction()

# kv_tests(name DEPS targets...): one GoogleTest program of every .cpp of the
# current folder, registered test by test with ctest.
function(kv_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${KV_ROOT})
  kv_set_flags(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "KV_SOURCE_DIR=${KV_ROOT}")
endfunction()

# kv_benchmark(name SOURCES files... DEPS targets...)
function(kv_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${KV_ROOT})
  kv_set_flags(${name})
endfunction()

# kv_fuzzer(name SOURCES files... DEPS targets...): a libFuzzer program.
function(kv_fuzzer name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${KV_ROOT})
  kv_set_flags(${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KV_FUZZERS ${name})
endfunction()
