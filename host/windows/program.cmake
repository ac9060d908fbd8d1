# pelaso-chat.exe: a windowed program (no console of its own) with its manifest, version
# information and icon compiled in by windres. Included by host/CMakeLists.txt on Windows.
set(win_dir ${CMAKE_CURRENT_SOURCE_DIR}/windows)
set(win_out ${CMAKE_CURRENT_BINARY_DIR}/windows)

# Four numbers for the manifest and the version block: the release's, 0.0.0.0 for "dev".
if(PELASO_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  set(PELASO_WIN_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.0")
else()
  set(PELASO_WIN_VERSION "0.0.0.0")
endif()
string(REPLACE "." "," PELASO_WIN_VERSION_COMMAS "${PELASO_WIN_VERSION}")

# The icon from the package's sizes of the app icon (256 kept as PNG, as Windows expects).
find_program(ICOTOOL icotool REQUIRED)
set(icons ${CMAKE_SOURCE_DIR}/packaging/linux/icons)
set(icon_sizes 16 24 32 48 64 128)
list(TRANSFORM icon_sizes PREPEND ${icons}/pelaso-chat- OUTPUT_VARIABLE icon_pngs)
list(TRANSFORM icon_pngs APPEND .png)
set(PELASO_WIN_ICON ${win_out}/pelaso-chat.ico)
add_custom_command(OUTPUT ${PELASO_WIN_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${win_out}
  COMMAND ${ICOTOOL} -c -o ${PELASO_WIN_ICON} ${icon_pngs} -r ${icons}/pelaso-chat-256.png
  DEPENDS ${icon_pngs} ${icons}/pelaso-chat-256.png
  COMMENT "Making the program's icon"
  VERBATIM)

set(PELASO_WIN_MANIFEST ${win_out}/pelaso-chat.manifest)
configure_file(${win_dir}/pelaso-chat.manifest.in ${PELASO_WIN_MANIFEST} @ONLY)
configure_file(${win_dir}/pelaso-chat.rc.in ${win_out}/pelaso-chat.rc @ONLY)
set_source_files_properties(${win_out}/pelaso-chat.rc PROPERTIES
  OBJECT_DEPENDS "${PELASO_WIN_ICON};${PELASO_WIN_MANIFEST}")

add_executable(pelaso-chat WIN32 main.cpp desktop_windows.cpp ${win_out}/pelaso-chat.rc)
target_link_libraries(pelaso-chat PRIVATE
  pelaso_host pelaso_platform_windows pelaso_platform_headless winhttp)

# The window: WebView2 when the SDK was restored (its loader goes beside the program), else the
# headless shell (tray, notifications and background work without a window).
if(TARGET pelaso_platform_webview2)
  target_link_libraries(pelaso-chat PRIVATE pelaso_platform_webview2)
  target_compile_definitions(pelaso-chat PRIVATE PELASO_HAS_WEBVIEW2=1)
  pelaso_copy_webview2_loader(pelaso-chat)
  set(loader WEBVIEW2_LOADER ${PELASO_WEBVIEW2_LOADER})
else()
  message(STATUS "pelaso-chat.exe without a window (headless shell): no WebView2 SDK "
    "(PELASO_WEBVIEW2_SDK; scripts/windows/webview2-sdk.sh restores it with dotnet)")
  target_compile_definitions(pelaso-chat PRIVATE PELASO_HAS_WEBVIEW2=0)
  set(loader)
endif()

# Browser mode ("--serve PORT") in development builds, as on Linux.
if(PELASO_DEV_TOOLS)
  target_link_libraries(pelaso-chat PRIVATE pelaso_platform_browser)
  target_compile_definitions(pelaso-chat PRIVATE PELASO_HAS_BROWSER_MODE=1)
else()
  target_compile_definitions(pelaso-chat PRIVATE PELASO_HAS_BROWSER_MODE=0)
endif()
pelaso_strip_debug_at_link(pelaso-chat)

# `--target installer`: pelaso-chat-setup-<version>.exe in the build folder, the program with the
# WebView2 loader beside it (packaging/windows/pelaso-chat.nsi).
pelaso_windows_installer(installer pelaso-chat ${loader})
