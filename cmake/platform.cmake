# Desktop: GLFW window with an OpenGL ES 2.0 context through EGL, OpenAL for sound.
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
  set(CP_PLATFORM_LIBS PkgConfig::GLFW3 PkgConfig::OPENAL PkgConfig::GLESV2 PkgConfig::EGL)
  set(CP_RENDER_LIBS PkgConfig::GLESV2 PkgConfig::EGL ZLIB::ZLIB)
  function(cp_platform_executable target)
  endfunction()
endif()
