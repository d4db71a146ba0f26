# cmake -DIN=<file> -DOUT=<source> -DTYPE=<type> -DNAME=<name> -P EmbedResource.cmake
# Writes a C++ source that registers the file's bytes as a resource (see EmbedResources.cmake).
file(READ ${IN} hex HEX)
if(hex STREQUAL "")
  message(FATAL_ERROR "${IN} is empty")
endif()
if(TYPE STREQUAL "BITMAP")
  string(SUBSTRING "${hex}" 0 4 magic)
  string(LENGTH "${hex}" length)
  if(NOT magic STREQUAL "424d" OR length LESS 108)
    message(FATAL_ERROR "${IN} is not a BMP file")
  endif()
  string(SUBSTRING "${hex}" 28 -1 hex)  # drop the file header
  set(type_expr "RT_BITMAP")
elseif(TYPE STREQUAL "DIALOG")
  set(type_expr "RT_DIALOG")  # a dialog template in the window layer's text form, as it is
elseif(TYPE MATCHES "^[0-9]+$")
  set(type_expr "MAKEINTRESOURCEA(${TYPE})")
elseif(TYPE STREQUAL "MENU")
  set(type_expr "RT_MENU")  # a menu in the window layer's text form, as it is
elseif(TYPE STREQUAL "ICON")
  set(type_expr "RT_ICON")  # a PNG or BMP file, as it is
else()
  set(type_expr "\"${TYPE}\"")
endif()
if(NAME MATCHES "^[0-9]+$")
  set(name_expr "MAKEINTRESOURCEA(${NAME})")
else()
  set(name_expr "\"${NAME}\"")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.tmp "// Generated from ${IN}; do not edit.
#include \"Resources.h\"

namespace {
const unsigned char bytes[] = {
${bytes}};
const struct Registrar {
    Registrar() { plat::RegisterResource(${type_expr}, ${name_expr}, bytes, sizeof bytes); }
} registrar;
}  // namespace
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
