# The Windows installer around a program target (packaging/windows/build-installer.sh):
#   pelaso_windows_installer(<name> <program target> [WEBVIEW2_LOADER <dll>] [OUTPUT <file>])
# adds the target <name>, not built by default: `cmake --build <dir> --target <name>` writes
# <dir>/pelaso-chat-setup-<version>.exe (or OUTPUT), the version being PELASO_VERSION or, in a development
# build ("dev"), the project's version. Signing follows the PELASO_WINDOWS_SIGN_* environment of
# the build (see the script).
function(pelaso_windows_installer name program)
  cmake_parse_arguments(arg "" "WEBVIEW2_LOADER;OUTPUT" "" ${ARGN})
  if(PELASO_VERSION STREQUAL "dev")
    set(version ${PROJECT_VERSION})
  else()
    set(version ${PELASO_VERSION})
  endif()
  set(out ${CMAKE_BINARY_DIR}/pelaso-chat-setup-${version}.exe)
  if(arg_OUTPUT)
    set(out ${arg_OUTPUT})
  endif()
  set(loader)
  if(arg_WEBVIEW2_LOADER)
    set(loader --webview2-loader ${arg_WEBVIEW2_LOADER})
  endif()
  set(script ${CMAKE_SOURCE_DIR}/packaging/windows/build-installer.sh)
  add_custom_command(OUTPUT ${out}
    COMMAND bash ${script} --program $<TARGET_FILE:${program}> --version ${version} ${loader}
      --out ${out}
    DEPENDS ${program} ${script} ${CMAKE_SOURCE_DIR}/packaging/windows/pelaso-chat.nsi
      ${CMAKE_SOURCE_DIR}/packaging/windows/installer.ico ${arg_WEBVIEW2_LOADER}
    COMMENT "Windows installer ${out}"
    VERBATIM)
  add_custom_target(${name} DEPENDS ${out})
  # Where it is written, for tests: $<TARGET_PROPERTY:<name>,PELASO_INSTALLER_FILE>.
  set_target_properties(${name} PROPERTIES PELASO_INSTALLER_FILE ${out})
endfunction()
