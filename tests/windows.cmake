# The Windows build's tests (cross-built, run under Wine through CMAKE_CROSSCOMPILING_EMULATOR, see
# scripts/test-windows.sh): every test of the portable core that needs no Linux-only peer. Left
# out until their peers run on Windows or across to the Linux side: the tests that start the
# simulator (node), tinyproxy, socat or nginx as child processes (live feeds and proxies, the
# relay's harness, media, the host's session and relay tests) and the POSIX descriptor limit.
find_package(GTest REQUIRED)
find_package(Boost 1.74 REQUIRED)
include(GoogleTest)

# A test passes when Google Test printed its result at the end of its run, not on a bare exit code:
# a program that never ran (a missing DLL, a 32-bit program without wine32) prints nothing. Tests are listed when ctest
# runs (the build itself never starts Wine, and the script has made the Wine prefix by then).
# Further arguments are more test properties (a RESOURCE_LOCK for tests sharing one thing). The
# time limit only guards against a hang: on a loaded two-core machine a Wine program that starts
# the WebView2 loader or a window takes tens of seconds.
function(pelaso_windows_tests target prefix)
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}" DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    PROPERTIES TIMEOUT 300
      PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${ARGN})
endfunction()

add_library(pelaso_test_http_peer STATIC support/http_peer.cpp support/closed_port.cpp)
target_include_directories(pelaso_test_http_peer PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pelaso_test_http_peer PUBLIC Threads::Threads PRIVATE Boost::headers)

set(dir ${CMAKE_CURRENT_SOURCE_DIR})
add_executable(client_tests
  ${dir}/service/client_test_support.cpp
  ${dir}/service/api_path_test.cpp
  ${dir}/service/query_test.cpp
  ${dir}/service/envelope_test.cpp
  ${dir}/service/request_headers_test.cpp
  ${dir}/service/call_test.cpp
  ${dir}/service/refresh_test.cpp
  ${dir}/service/login_test.cpp
  ${dir}/service/path_guard_test.cpp
  ${dir}/service/redirect_test.cpp
  ${dir}/service/answer_body_test.cpp
  ${dir}/service/stall_test.cpp)
target_link_libraries(client_tests PRIVATE pelaso_service pelaso_test_http_peer GTest::gmock GTest::gtest_main)
pelaso_windows_tests(client_tests "")

add_executable(live_unit_tests
  ${dir}/live/support/event_log.cpp
  ${dir}/support/ports.cpp
  ${dir}/live/feed_socket_test.cpp
  ${dir}/live/json_message_test.cpp
  ${dir}/live/desktop_alerts_test.cpp)
target_link_libraries(live_unit_tests PRIVATE
  pelaso_live pelaso_notifier_recording Boost::headers OpenSSL::SSL OpenSSL::Crypto
  GTest::gtest_main)
pelaso_windows_tests(live_unit_tests "live.")

add_executable(net_unit_tests
  ${dir}/net/feed_address_test.cpp
  ${dir}/net/proxy_env_test.cpp
  ${dir}/net/system_roots_test.cpp)
target_link_libraries(net_unit_tests PRIVATE
  pelaso_net Boost::headers OpenSSL::SSL OpenSSL::Crypto crypt32 GTest::gtest_main)
pelaso_windows_tests(net_unit_tests "net.")

add_executable(relay_unit_tests
  ${dir}/relay/relay_allowed_test.cpp
  ${dir}/relay/address_vetting_test.cpp
  ${dir}/relay/relay_online_test.cpp
  ${dir}/relay/keep_alive_test.cpp)
target_link_libraries(relay_unit_tests PRIVATE pelaso_relay GTest::gtest_main)
pelaso_windows_tests(relay_unit_tests "relay.")

add_executable(platform_helpers_tests
  ${dir}/platform/system_helpers_test.cpp ${dir}/platform/proxy_setting_test.cpp)
target_link_libraries(platform_helpers_tests PRIVATE pelaso_platform_common GTest::gtest_main)
pelaso_windows_tests(platform_helpers_tests "platform.")

# The loopback server (the media endpoint's and browser mode's) against Beast's clients, and the
# media endpoint against curl and a scripted service (no nginx here: its Range test skips).
add_executable(loopback_server_tests ${dir}/platform/loopback/loopback_server_test.cpp)
target_link_libraries(loopback_server_tests PRIVATE
  pelaso_loopback_server Boost::headers GTest::gtest_main)
pelaso_windows_tests(loopback_server_tests "platform.")

# Browser mode's thread (its Windows queue; the rest of browser mode needs the embedded page).
add_executable(main_loop_tests ${dir}/platform/browser/main_loop_test.cpp
  ${CMAKE_SOURCE_DIR}/platform/browser/main_loop_queue.cpp)
target_include_directories(main_loop_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(main_loop_tests PRIVATE Threads::Threads GTest::gtest_main)
pelaso_windows_tests(main_loop_tests "platform.")

add_library(pelaso_media_test_support STATIC
  ${dir}/media/support/http_get.cpp
  ${dir}/media/support/nginx_absent.cpp)
target_include_directories(pelaso_media_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pelaso_media_test_support PRIVATE CURL::libcurl)
add_executable(media_endpoint_tests ${dir}/media/endpoint_test.cpp)
target_compile_definitions(media_endpoint_tests PRIVATE
  PELASO_MEDIA_FIXTURES="${CMAKE_SOURCE_DIR}/sim/fixtures/media")
target_link_libraries(media_endpoint_tests PRIVATE
  pelaso_media_endpoint pelaso_service pelaso_media_test_support pelaso_test_http_peer
  GTest::gmock GTest::gtest_main)
pelaso_windows_tests(media_endpoint_tests "media.")

# The Windows desktop layer against the real system calls under Wine; child_app stands in for the
# app where a test needs a second process.
add_executable(child_app ${dir}/windows/child_app.cpp)
target_link_libraries(child_app PRIVATE pelaso_platform_windows shell32)

add_library(pelaso_test_child_process STATIC ${dir}/windows/child_process.cpp)
target_link_libraries(pelaso_test_child_process PUBLIC pelaso_platform_windows)

add_library(pelaso_test_owner_only_acl STATIC ${dir}/windows/owner_only_acl.cpp)
target_link_libraries(pelaso_test_owner_only_acl PUBLIC pelaso_platform_windows GTest::gtest advapi32)

add_executable(windows_desktop_tests
  ${dir}/windows/credential_store_test.cpp
  ${dir}/windows/owner_only_file_test.cpp
  ${dir}/windows/single_instance_test.cpp
  ${dir}/windows/process_launcher_test.cpp)
target_link_libraries(windows_desktop_tests PRIVATE
  pelaso_platform_windows pelaso_test_child_process pelaso_test_owner_only_acl advapi32 shell32
  GTest::gtest_main)
add_dependencies(windows_desktop_tests child_app)
pelaso_windows_tests(windows_desktop_tests "windows.")

# One Run key value for all of them: one at a time.
add_executable(windows_run_key_tests ${dir}/windows/run_key_autostart_test.cpp)
target_link_libraries(windows_run_key_tests PRIVATE
  pelaso_platform_windows advapi32 shell32 GTest::gtest_main)
pelaso_windows_tests(windows_run_key_tests "windows." RESOURCE_LOCK pelaso_run_key)

# The tray and the file dialogs need a display (the script starts Xvfb for the run); the icon is the Linux package's
# 22-pixel PNG, compiled in as bytes.
set(tray_png ${CMAKE_SOURCE_DIR}/packaging/linux/icons/pelaso-chat-22.png)
file(READ ${tray_png} tray_png_hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" tray_png_bytes "${tray_png_hex}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/tests/windows/tray_icon_png.h
  CONTENT "// Made by tests/windows.cmake from packaging/linux/icons/pelaso-chat-22.png.
#pragma once
#include <string_view>
namespace pelaso::test {
inline std::string_view trayIconPng() {
  static constexpr char bytes[] = \"${tray_png_bytes}\";
  return {bytes, sizeof bytes - 1};
}
}  // namespace pelaso::test
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tray_png})
add_executable(windows_tray_tests
  ${dir}/windows/notify_icon_tray_test.cpp
  ${dir}/windows/tray_thread_test.cpp
  ${dir}/windows/file_dialogs_test.cpp)
target_include_directories(windows_tray_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(windows_tray_tests PRIVATE
  pelaso_platform_windows shell32 shlwapi ole32 uuid user32 gdi32 windowscodecs GTest::gtest_main)
# One lock for what the user's session holds once: the display (the tray's, the dialogs' and the
# message boxes' tests never run at the same time: side by side, a message box and the balloons
# held each other up, or for good), the program's single-instance lock and the user's proxy
# setting. One name, as a list does not survive the test discovery's properties.
pelaso_windows_tests(windows_tray_tests "windows." RESOURCE_LOCK pelaso_user_session)

# The host's platform-free tests (no simulator, no POSIX peer) and its local files on Windows.
add_executable(windows_host_tests
  ${dir}/host/settings_test.cpp
  ${dir}/host/app_test.cpp
  ${dir}/host/bridge_test.cpp
  ${dir}/host/deferred_start_test.cpp
  ${dir}/host/worker_pool_test.cpp
  ${dir}/host/file_name_test.cpp
  ${dir}/host/method_names_test.cpp
  ${dir}/host/tray_menu_test.cpp
  ${dir}/windows/host_files_test.cpp)
target_compile_definitions(windows_host_tests PRIVATE PELASO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(windows_host_tests PRIVATE
  pelaso_host pelaso_platform_headless pelaso_test_http_peer advapi32 GTest::gtest_main)
pelaso_strip_debug_at_link(windows_host_tests)
# The type test adds a class to the user's registry for its run.
pelaso_windows_tests(windows_host_tests "host." RESOURCE_LOCK pelaso_user_classes)

# The user's proxy setting in the registry, read through WinHTTP; the program reads it too.
add_executable(windows_proxy_tests ${dir}/windows/system_proxy_test.cpp)
target_link_libraries(windows_proxy_tests PRIVATE pelaso_platform_windows advapi32 GTest::gtest_main)
pelaso_windows_tests(windows_proxy_tests "windows." RESOURCE_LOCK pelaso_user_session)

# The real program: its output and one running copy per user (the program's own lock: one test at
# a time).
file(RELATIVE_PATH program_from_tests ${CMAKE_CURRENT_BINARY_DIR}
  ${CMAKE_BINARY_DIR}/host/pelaso-chat.exe)
add_executable(windows_program_tests ${dir}/windows/program_test.cpp)
target_compile_definitions(windows_program_tests PRIVATE
  PELASO_PROGRAM_FROM_TESTS="${program_from_tests}")
target_link_libraries(windows_program_tests PRIVATE pelaso_test_child_process GTest::gtest_main)
if(TARGET pelaso_platform_webview2)
  target_compile_definitions(windows_program_tests PRIVATE PELASO_PROGRAM_HAS_WEBVIEW2=1)
endif()
add_dependencies(windows_program_tests pelaso-chat)
pelaso_windows_tests(windows_program_tests "windows."
  RESOURCE_LOCK pelaso_user_session RUN_SERIAL TRUE)

# The installer (packaging/windows/): built around two versions of a stand-in program, installed,
# updated and removed under Wine in a prefix of its own, and signed with a throwaway certificate.
# A shell script, so ctest runs it here rather than under Wine.
foreach(version 0.1.0 0.2.0)
  string(REPLACE "." "_" suffix ${version})
  add_executable(stand_in_program_${suffix} ${dir}/windows/installer/stand_in_program.cpp)
  target_compile_definitions(stand_in_program_${suffix} PRIVATE STAND_IN_VERSION="${version}")
  target_link_libraries(stand_in_program_${suffix} PRIVATE
    pelaso_platform_windows ole32 uuid shell32 -municode)
endforeach()
# `--target stand_in_installer`: the installer around the stand-in, as the program's will be built.
pelaso_windows_installer(stand_in_installer stand_in_program_0_1_0
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/stand-in-setup.exe)
find_program(PELASO_MAKENSIS makensis)
find_program(PELASO_OSSLSIGNCODE osslsigncode)
if(PELASO_MAKENSIS AND PELASO_OSSLSIGNCODE)
  add_test(NAME windows.installer
    COMMAND bash ${dir}/windows/installer/installer_test.sh
      $<TARGET_FILE:stand_in_program_0_1_0> $<TARGET_FILE:stand_in_program_0_2_0>
      ${CMAKE_CURRENT_BINARY_DIR}/installer-test)
  set_tests_properties(windows.installer PROPERTIES TIMEOUT 600
    PASS_REGULAR_EXPRESSION "[1-9][0-9]* passed, 0 failed" FAIL_REGULAR_EXPRESSION "not ok - ")
  # The installer around the real program (its WebView2 window: Wine has no runtime, so the
  # installed program offers it in a box that box_reader reads). Building the tests builds it.
  if(TARGET pelaso_platform_webview2)
    add_executable(box_reader ${dir}/windows/installer/box_reader.cpp)
    target_link_libraries(box_reader PRIVATE pelaso_platform_windows user32 -municode)
    add_dependencies(box_reader installer)
    add_test(NAME windows.installer_real_program
      COMMAND bash ${dir}/windows/installer/real_program_test.sh
        $<TARGET_PROPERTY:installer,PELASO_INSTALLER_FILE> $<TARGET_FILE:stand_in_program_0_1_0>
        $<TARGET_FILE:box_reader> ${CMAKE_CURRENT_BINARY_DIR}/installer-real-test)
    set_tests_properties(windows.installer_real_program PROPERTIES TIMEOUT 600
      PASS_REGULAR_EXPRESSION "[1-9][0-9]* passed, 0 failed" FAIL_REGULAR_EXPRESSION "not ok - ")
  endif()
else()
  message(WARNING "makensis or osslsigncode missing (Debian: nsis, osslsigncode): the installer test is left out")
endif()

# InstallUpdate on Windows against a loopback release server; the last case runs the stand-in
# program above as the downloaded installer.
add_executable(windows_update_tests
  ${dir}/host/update/support/release_server.cpp
  ${dir}/host/update/update_run_installer_test.cpp
  ${dir}/windows/update_install_test.cpp)
target_link_libraries(windows_update_tests PRIVATE
  pelaso_update pelaso_platform_headless pelaso_platform_windows pelaso_test_http_peer
  pelaso_test_child_process pelaso_test_owner_only_acl pelaso_service nlohmann_json::nlohmann_json
  OpenSSL::Crypto GTest::gtest_main)
add_dependencies(windows_update_tests stand_in_program_0_2_0)
pelaso_windows_tests(windows_update_tests "windows.")

# The WebView2 window's plain parts, as on Linux.
add_executable(webview2_logic_tests
  ${dir}/platform/webview2/app_origin_test.cpp
  ${dir}/platform/webview2/page_channel_test.cpp
  ${dir}/platform/webview2/web_answer_test.cpp
  ${dir}/platform/webview2/body_pipe_test.cpp
  ${dir}/platform/webview2/ui_queue_test.cpp)
target_link_libraries(webview2_logic_tests PRIVATE
  pelaso_webview2_logic nlohmann_json::nlohmann_json GTest::gtest_main)
pelaso_windows_tests(webview2_logic_tests "webview2.")

# The WebView2 shell itself (built against the real SDK when the script restored it): its start
# on a PC without the runtime, as Wine is, in the script's display. The probe stands in for the
# app with the package's loader beside it.
if(TARGET pelaso_platform_webview2)
  add_executable(webview2_shell_probe
    ${dir}/windows/webview2/shell_probe.cpp ${CMAKE_SOURCE_DIR}/platform/embedded_assets.cpp)
  target_link_options(webview2_shell_probe PRIVATE -municode)
  target_link_libraries(webview2_shell_probe PRIVATE pelaso_platform_webview2)
  pelaso_copy_webview2_loader(webview2_shell_probe)
  add_executable(windows_webview2_tests
    ${dir}/windows/webview2/missing_runtime_test.cpp
    ${dir}/windows/webview2/body_stream_test.cpp
    ${dir}/windows/webview2/com_handler_test.cpp)
  target_link_libraries(windows_webview2_tests PRIVATE
    pelaso_platform_webview2 pelaso_test_child_process user32 GTest::gtest_main)
  add_dependencies(windows_webview2_tests webview2_shell_probe)
  # Alone: while its message box is up, a program of another test that touches the desktop (the
  # host's start, a tray) can wait for it, and both reach their time limits.
  pelaso_windows_tests(windows_webview2_tests "windows." RESOURCE_LOCK pelaso_user_session
    RUN_SERIAL TRUE)
  # The answers to the page's requests, against stand-ins for the view's objects.
  add_executable(windows_webview2_answer_tests
    ${dir}/windows/webview2/resource_answers_test.cpp ${CMAKE_SOURCE_DIR}/platform/embedded_assets.cpp)
  target_link_libraries(windows_webview2_answer_tests PRIVATE
    pelaso_platform_webview2 GTest::gtest_main)
  pelaso_windows_tests(windows_webview2_answer_tests "windows.")
endif()
