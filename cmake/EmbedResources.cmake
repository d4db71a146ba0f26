# tsl_embed_resources(<target> <type> <name> <file> [<type> <name> <file> ...])
# Embeds files into a program as resources found through plat::FindResourceBytes (platform/common/Resources.h).
# <type> BITMAP takes a .bmp file and registers it under RT_BITMAP without its 14-byte file header, as Win32 bitmap
# resources are stored; DIALOG registers a dialog template (platform/win32) under RT_DIALOG, MENU a menu under RT_MENU
# and ICON a PNG or BMP file under RT_ICON; any other type registers the file's bytes as they are under that type (a
# number is an id).
# <name> is a number (an id, as MAKEINTRESOURCE gives) or a name of letters, digits and underscores.
# Use it on an executable: the generated sources register themselves while static objects are built.
set(TSL_EMBED_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResource.cmake)

function(tsl_embed_resources target)
  set(args ${ARGN})
  list(LENGTH args count)
  math(EXPR rest "${count} % 3")
  if(count EQUAL 0 OR NOT rest EQUAL 0)
    message(FATAL_ERROR "tsl_embed_resources(${target}): expected <type> <name> <file> triples")
  endif()
  while(args)
    list(POP_FRONT args type name file)
    if(NOT name MATCHES "^[A-Za-z0-9_]+$" OR NOT type MATCHES "^[A-Za-z0-9_]+$")
      message(FATAL_ERROR "tsl_embed_resources(${target}): bad resource type or name '${type}' '${name}'")
    endif()
    get_filename_component(file ${file} ABSOLUTE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/resources/${target}_${type}_${name}.cpp)
    add_custom_command(OUTPUT ${out}
                       COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DTYPE=${type} -DNAME=${name}
                               -P ${TSL_EMBED_RESOURCE_SCRIPT}
                       DEPENDS ${file} ${TSL_EMBED_RESOURCE_SCRIPT}
                       COMMENT "Embedding ${type} ${name}" VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endwhile()
  target_link_libraries(${target} PRIVATE PlatformCommon)
endfunction()
