# The Windows build's tests (cross-built, run under Wine through CMAKE_CROSSCOMPILING_EMULATOR, see
# scripts/test-windows.sh): every test of the portable core that needs no Linux-only peer. Left
# out until their peers run on Windows or across to the Linux side: the tests that start the
# simulator (node), tinyproxy, socat or nginx as child processes (live feeds and proxies, the
# relay's harness, media), the POSIX descriptor limit, and the host (it waits for the Windows
# desktop layer and a portable loopback server).
find_package(GTest REQUIRED)
find_package(Boost 1.74 REQUIRED)
include(GoogleTest)

# A test passes when Google Test printed its result at the end of its run, not on a bare exit code:
# a program that never ran (a missing DLL, a 32-bit program without wine32) prints nothing. Tests are listed when ctest
# runs (the build itself never starts Wine, and the script has made the Wine prefix by then).
# Further arguments are more test properties (a RESOURCE_LOCK for tests sharing one thing).
function(pelaso_windows_tests target prefix)
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}" DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 120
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
  ${dir}/live/feed_address_test.cpp
  ${dir}/live/json_message_test.cpp
  ${dir}/live/proxy_env_test.cpp
  ${dir}/live/desktop_alerts_test.cpp
  ${dir}/live/system_roots_test.cpp)
target_link_libraries(live_unit_tests PRIVATE
  pelaso_live pelaso_notifier_recording Boost::headers OpenSSL::SSL OpenSSL::Crypto crypt32
  GTest::gtest_main)
pelaso_windows_tests(live_unit_tests "live.")

add_executable(relay_unit_tests
  ${dir}/relay/relay_allowed_test.cpp
  ${dir}/relay/address_vetting_test.cpp
  ${dir}/relay/relay_online_test.cpp
  ${dir}/relay/keep_alive_test.cpp)
target_link_libraries(relay_unit_tests PRIVATE pelaso_relay GTest::gtest_main)
pelaso_windows_tests(relay_unit_tests "relay.")

add_executable(platform_helpers_tests ${dir}/platform/system_helpers_test.cpp)
target_link_libraries(platform_helpers_tests PRIVATE pelaso_platform_common GTest::gtest_main)
pelaso_windows_tests(platform_helpers_tests "platform.")

# The Windows desktop layer against the real system calls under Wine; child_app stands in for the
# app where a test needs a second process.
add_executable(child_app ${dir}/windows/child_app.cpp)
target_link_libraries(child_app PRIVATE pelaso_platform_windows shell32)

add_library(pelaso_test_child_process STATIC ${dir}/windows/child_process.cpp)
target_link_libraries(pelaso_test_child_process PUBLIC pelaso_platform_windows)

add_executable(windows_desktop_tests
  ${dir}/windows/credential_store_test.cpp
  ${dir}/windows/owner_only_file_test.cpp
  ${dir}/windows/single_instance_test.cpp
  ${dir}/windows/process_launcher_test.cpp)
target_link_libraries(windows_desktop_tests PRIVATE
  pelaso_platform_windows pelaso_test_child_process advapi32 shell32 GTest::gtest_main)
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
  ${dir}/windows/file_dialogs_test.cpp)
target_include_directories(windows_tray_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(windows_tray_tests PRIVATE
  pelaso_platform_windows shell32 shlwapi ole32 uuid user32 gdi32 windowscodecs GTest::gtest_main)
pelaso_windows_tests(windows_tray_tests "windows.")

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
  pelaso_windows_tests(windows_webview2_tests "windows.")
  # The answers to the page's requests, against stand-ins for the view's objects.
  add_executable(windows_webview2_answer_tests
    ${dir}/windows/webview2/resource_answers_test.cpp ${CMAKE_SOURCE_DIR}/platform/embedded_assets.cpp)
  target_link_libraries(windows_webview2_answer_tests PRIVATE
    pelaso_platform_webview2 GTest::gtest_main)
  pelaso_windows_tests(windows_webview2_answer_tests "windows.")
endif()
