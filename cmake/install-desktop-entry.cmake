# Install step: writes the desktop entry with the program's full installed path in Exec.
# Set by the install code before it: COLORPOUR_APP_ID, COLORPOUR_DESKTOP_TEMPLATE, COLORPOUR_BINDIR,
# COLORPOUR_APPLICATIONS_DIR.
set(_program "${CMAKE_INSTALL_PREFIX}/${COLORPOUR_BINDIR}/colorpour")
if(IS_ABSOLUTE "${COLORPOUR_BINDIR}")
  set(_program "${COLORPOUR_BINDIR}/colorpour")
endif()
# Exec's quoting: a path of plain characters stands as it is; any other is quoted, with ", `, $ and \
# escaped inside the quotes, and every \ doubled again for the desktop entry's string syntax. A % is
# written %% (field codes).
if(_program MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
  set(COLORPOUR_EXEC "${_program}")
else()
  string(REPLACE "\\" "\\\\" _q "${_program}")
  string(REPLACE "\"" "\\\"" _q "${_q}")
  string(REPLACE "`" "\\`" _q "${_q}")
  string(REPLACE "$" "\\$" _q "${_q}")
  string(REPLACE "\\" "\\\\" _q "${_q}")
  set(COLORPOUR_EXEC "\"${_q}\"")
endif()
string(REPLACE "%" "%%" COLORPOUR_EXEC "${COLORPOUR_EXEC}")

set(_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${COLORPOUR_APPLICATIONS_DIR}")
set(_file "${_dir}/${COLORPOUR_APP_ID}.desktop")
message(STATUS "Installing: ${_file}")
configure_file("${COLORPOUR_DESKTOP_TEMPLATE}" "${_file}" @ONLY)
file(CHMOD "${_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_file}")
