# The layering of the source tree, checked on every configure and before every build: a source file
# may include the project's headers only from its own folder and from the folders beneath it. An
# include that runs upward (engine/ reaching into services/, game/board reaching into the rest of
# game/, ...) stops the build with the file, the line and the rule it breaks.
#
# Use: include() it from the top CMakeLists.txt and call cp_check_layers(<source dir>), or run it as a
# script: cmake -DCP_LAYERS_ROOT=<source dir> [-DCP_LAYERS_STAMP=<file>] -P cmake/layers.cmake
# (the script exits non-zero and prints every broken rule).

# Each rule: a folder (its files and, unless a more specific rule names them, its subfolders'), then
# the folders its includes may name. A folder "x" allows "x/..." headers. The first matching rule of
# the list decides, so the more specific folders come first.
set(CP_LAYER_RULES
  "engine/core|engine/core"
  "engine/platform|engine/core,engine/platform"
  "engine/anim|engine/core,engine/anim"
  "engine/render|engine/core,engine/platform,engine/anim,engine/render"
  "engine/ui|engine/core,engine/platform,engine/anim,engine/render,engine/ui"
  "services|engine,services"
  "game/board|engine,game/board"
  "game|engine,services,game"
  "tools|engine,services,game,tools"
  "scenes|engine,services,game,scenes"
  "app|engine,services,game,tools,scenes,app")

# The project's own top folders: an include naming any other path (a system or library header) is
# not the layering's business.
set(CP_LAYER_ROOTS engine services game tools scenes app)

# Checks every .h/.cpp under `root`'s layered folders; appends "file:line: message" entries to the
# list variable named by `out`.
function(cp_layer_violations root out)
  set(_found "")
  file(GLOB_RECURSE _files RELATIVE ${root}
       ${root}/engine/*.h ${root}/engine/*.cpp ${root}/services/*.h ${root}/services/*.cpp
       ${root}/game/*.h ${root}/game/*.cpp ${root}/tools/*.h ${root}/tools/*.cpp
       ${root}/scenes/*.h ${root}/scenes/*.cpp ${root}/app/*.h ${root}/app/*.cpp)
  list(SORT _files)
  foreach(_f ${_files})
    set(_allowed "")
    set(_folder "")
    foreach(_rule ${CP_LAYER_RULES})
      string(FIND "${_rule}" "|" _bar)
      string(SUBSTRING "${_rule}" 0 ${_bar} _dir)
      math(EXPR _rest "${_bar} + 1")
      string(SUBSTRING "${_rule}" ${_rest} -1 _allow)
      string(LENGTH "${_dir}/" _n)
      string(SUBSTRING "${_f}" 0 ${_n} _head)
      if(_head STREQUAL "${_dir}/")
        set(_folder "${_dir}")
        set(_allowed "${_allow}")
        break()
      endif()
    endforeach()
    if(_folder STREQUAL "")
      continue()
    endif()
    file(STRINGS ${root}/${_f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    if(NOT _lines)
      continue()
    endif()
    # file(STRINGS) gives no line numbers: they are found again in the whole text only for a file
    # that breaks a rule.
    foreach(_line ${_lines})
      if(NOT _line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        continue()
      endif()
      set(_inc "${CMAKE_MATCH_1}")
      if(NOT _inc MATCHES "^([a-z_]+)/")
        continue()
      endif()
      list(FIND CP_LAYER_ROOTS "${CMAKE_MATCH_1}" _root_at)
      if(_root_at EQUAL -1)
        continue()
      endif()
      set(_ok FALSE)
      string(REPLACE "," ";" _allow_list "${_allowed}")
      foreach(_a ${_allow_list})
        string(LENGTH "${_a}/" _n)
        string(SUBSTRING "${_inc}" 0 ${_n} _head)
        if(_head STREQUAL "${_a}/")
          set(_ok TRUE)
          break()
        endif()
      endforeach()
      if(NOT _ok)
        file(READ ${root}/${_f} _text)
        string(FIND "${_text}" "${_line}" _at)
        set(_lineno "?")
        if(_at GREATER_EQUAL 0)
          string(SUBSTRING "${_text}" 0 ${_at} _before)
          string(REGEX MATCHALL "\n" _nl "${_before}")
          list(LENGTH _nl _lineno)
          math(EXPR _lineno "${_lineno} + 1")
        endif()
        string(REPLACE "," ", " _shown "${_allowed}")
        list(APPEND _found "${_f}:${_lineno}: includes \"${_inc}\", but ${_folder}/ may include only ${_shown}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

# Stops with every broken rule under `root`.
function(cp_check_layers root)
  cp_layer_violations(${root} _v)
  if(_v)
    list(LENGTH _v _count)
    string(REPLACE ";" "\n  " _shown "${_v}")
    message(FATAL_ERROR "An include runs up the layers (${_count}):\n  ${_shown}\n"
                        "The rules are in cmake/layers.cmake.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT CP_LAYERS_ROOT)
    message(FATAL_ERROR "Give the source tree: cmake -DCP_LAYERS_ROOT=<dir> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  cp_check_layers(${CP_LAYERS_ROOT})
  if(CP_LAYERS_STAMP)
    file(TOUCH ${CP_LAYERS_STAMP})
  endif()
endif()
