# Desktop: GLFW window with an OpenGL ES 2.0 context through EGL, OpenAL for sound, each library
# opened at its first call.
# Web (Emscripten): the browser provides WebGL, OpenAL and GLFW emulation.
if(EMSCRIPTEN)
  set(CP_PLATFORM_LIBS "")
  set(CP_RENDER_LIBS "")
  function(cp_platform_executable target)
    target_link_options(${target} PRIVATE -sUSE_GLFW=3 -sALLOW_MEMORY_GROWTH=1 -lopenal -lidbfs.js -sEXPORTED_RUNTIME_METHODS=ccall
      --preload-file ${CMAKE_SOURCE_DIR}/content@/content)
    # Our own page (full-screen canvas for phones) loads the generated script; its manifest, icons and
    # offline worker go beside it.
    set_target_properties(${target} PROPERTIES SUFFIX ".js")
    file(GLOB _page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*)
    foreach(_f ${_page_files})
      get_filename_component(_n ${_f} NAME)
      configure_file(${_f} ${CMAKE_BINARY_DIR}/${_n} COPYONLY)
    endforeach()
  endfunction()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
  pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
  # zlib packs the PNGs the art tools and screenshots write.
  find_package(ZLIB REQUIRED)
  # The window, GL and sound libraries: their headers only. The program opens the libraries themselves
  # when it first calls them, so the tools and headless runs never load them
  # (engine/platform/desktop_libraries.cpp).
  add_library(cp_desktop_headers INTERFACE)
  foreach(_lib GLFW3 GLESV2 EGL OPENAL)
    target_include_directories(cp_desktop_headers INTERFACE ${${_lib}_INCLUDE_DIRS})
    target_compile_options(cp_desktop_headers INTERFACE ${${_lib}_CFLAGS_OTHER})
  endforeach()
  target_link_libraries(cp_desktop_headers INTERFACE ${CMAKE_DL_LIBS})
  set(CP_PLATFORM_LIBS cp_desktop_headers)
  set(CP_RENDER_LIBS cp_desktop_headers ZLIB::ZLIB)
  function(cp_platform_executable target)
  endfunction()
endif()
