# From a key or a pointer drag to the screen, and idle processor time: the editor on a private X server beside a
# plain GTK program (a timed run, not a Google Benchmark). Needs Xvfb at run time and libXtst to build.
find_package(X11)
pkg_check_modules(PLAIN_GTK3 IMPORTED_TARGET gtk+-3.0)
if(TARGET Tessaly AND TARGET TessalyRenderer AND TARGET X11::Xtst AND TARGET X11::Xext AND TARGET PkgConfig::PLAIN_GTK3)
  add_executable(PlainGtkWindow ${CMAKE_CURRENT_SOURCE_DIR}/PlainGtk.cpp)
  target_compile_options(PlainGtkWindow PRIVATE ${tsl_warnings})
  target_link_libraries(PlainGtkWindow PRIVATE PkgConfig::PLAIN_GTK3)

  add_executable(KeyToScreenBench ${CMAKE_CURRENT_SOURCE_DIR}/KeyToScreen.cpp)
  target_compile_options(KeyToScreenBench PRIVATE ${tsl_warnings})
  target_compile_definitions(KeyToScreenBench PRIVATE TSL_EDITOR_PATH="$<TARGET_FILE:Tessaly>"
                                                      TSL_PLAIN_PATH="$<TARGET_FILE:PlainGtkWindow>")
  target_link_libraries(KeyToScreenBench PRIVATE TessalyRenderer X11::X11 X11::Xtst X11::Xext)
  tessaly_embed_overlays(KeyToScreenBench)
  add_dependencies(KeyToScreenBench Tessaly PlainGtkWindow)
elseif(TARGET Tessaly)
  message(STATUS "KeyToScreenBench is not built: it needs libXtst and libXext (Debian: libxtst-dev)")
endif()
