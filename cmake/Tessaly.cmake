# Build helpers shared by every module.

set(tsl_warnings -Wall -Wextra -Wno-unused-parameter)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Japanese literals are UTF-8 in the source and CP932 in the binary.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fexec-charset=CP932>)
endif()

if(TSL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TSL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TSL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TSL_SANITIZE must be empty, address or thread")
endif()
if(TSL_FUZZ)
  # Coverage for everything the fuzz targets link; the targets add -fsanitize=fuzzer for libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(GTest QUIET)
find_package(PkgConfig REQUIRED)

# tsl_add_test(<name> SOURCES <files...> LIBS <targets...> [SANITIZE address thread] [LABELS <labels...>]
#              [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>])
# One GoogleTest executable run as one CTest test. In a sanitizer build only tests that name that sanitizer exist.
function(tsl_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;SANITIZE;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT TSL_SANITIZE STREQUAL "" AND NOT TSL_SANITIZE IN_LIST T_SANITIZE)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(NOT TARGET tsl_tests)
    add_custom_target(tsl_tests)    # every test executable: what a sanitizer tree needs to build
  endif()
  add_dependencies(tsl_tests ${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_options(${name} PRIVATE ${tsl_warnings})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  # Any test may draw on the software device, whose OpenGL thread and rasteriser threads meet inside the driver in
  # ways the thread sanitizer cannot follow: reports from inside the OpenGL libraries are not ours.
  if(TSL_SANITIZE STREQUAL "thread" AND NOT T_ENVIRONMENT MATCHES "TSAN_OPTIONS")
    list(APPEND T_ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/platform/d3d8/tests/tsan.supp")
  endif()
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)

# tsl_forbid_links(<target> <regex>)
# Keeps the layers apart: the configuration fails when <target> reaches, through its link libraries, one of the
# project's targets whose name matches <regex>. Checked once every module has been added.
function(tsl_forbid_links target pattern)
  # A deferred call reads its arguments when it runs: pass the values, not the names.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
                                           CALL tsl_check_links [[${target}]] [[${pattern}]])")
endfunction()

function(tsl_check_links target pattern)
  set(queue ${target})
  set(seen ${target})
  set(via_${target} ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(libs ${current} LINK_LIBRARIES)
    get_target_property(interface_libs ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs interface_libs)
      # Unwrap $<LINK_ONLY:x>, $<TARGET_NAME_IF_EXISTS:x> and the like; what is no target of ours (system
      # libraries, directory markers) is not followed.
      while(lib MATCHES "^\\$<[A-Z_]+:(.*)>$")
        set(lib ${CMAKE_MATCH_1})
      endwhile()
      if(NOT TARGET "${lib}" OR lib IN_LIST seen)
        continue()
      endif()
      get_target_property(imported ${lib} IMPORTED)
      if(imported)
        continue()
      endif()
      set(via_${lib} "${via_${current}} -> ${lib}")
      if(lib MATCHES "${pattern}")
        message(FATAL_ERROR "${target} may not link ${lib} (${via_${lib}}): a layer links only the layers below it")
      endif()
      list(APPEND seen ${lib})
      list(APPEND queue ${lib})
    endforeach()
  endwhile()
endfunction()

# tsl_add_export_library(<name> SOURCES <files...> VERSION_SCRIPT <file> EXPORTS <file>)
# A shared library that exports exactly the C functions its version script names; everything else, PlatformCommon
# included (linked in statically), stays hidden. A test checks the defined dynamic symbols against EXPORTS.
function(tsl_add_export_library name)
  cmake_parse_arguments(L "" "VERSION_SCRIPT;EXPORTS" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${tsl_warnings})
  target_link_libraries(${name} PRIVATE PlatformCommon)
  target_link_options(${name} PRIVATE -Wl,--version-script=${L_VERSION_SCRIPT})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                        LINK_DEPENDS ${L_VERSION_SCRIPT})
  if(TSL_SANITIZE STREQUAL "" AND NOT TSL_FUZZ)
    add_test(NAME ${name}Exports
             COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}> -DEXPECTED=${L_EXPORTS}
                     -P ${CMAKE_SOURCE_DIR}/cmake/CheckExports.cmake)
  endif()
endfunction()
